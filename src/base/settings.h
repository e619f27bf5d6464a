// The settings record of one run: the switch fields and the kestrel.cfg
// fields. Every field starts as 0, no or the empty text.
#ifndef KESTREL_BASE_SETTINGS_H_
#define KESTREL_BASE_SETTINGS_H_

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// A colour pair as kestrel.cfg gives it: foreground, background.
struct ColourPair {
  float foreground = 0;
  float background = 0;
};

struct Settings {
  // Switches.
  float nodeNumber = 0;            // /N
  bool snapshotRun = false;        // /T
  bool logCall = false;            // /L
  bool skipProcessing = false;     // /B
  bool frontDoor = false;          // /F
  bool todaysCallers = false;      // /CT
  bool yesterdaysCallers = false;  // /CY
  bool noGraphs = false;           // /NOBULL

  // kestrel.cfg. Texts are stored as typed; directory and path texts may
  // hold "\" (read as "/" when a file is opened).
  std::string usersDir;       // USERS, always ends in "/" or "\" when set
  std::string raPath;         // RAPATH
  std::string ansCallFile;    // ANSCALL
  std::string ansMessFile;    // ANSMESS
  std::string ascCallFile;    // ASCCALL
  std::string ascMessFile;    // ASCMESS
  float callGoal = 0;         // CALLGOAL
  float messGoal = 0;         // MESSGOAL
  std::string frodoLog;       // FRODOLOG
  std::string frodoPath;      // FRODOPATH
  std::string textFiles;      // TEXTFILES
  std::string boardName;      // BOARDNAME
  int callersMode = 0;        // CALLERS, one digit
  bool callHandles = false;   // CALLHANDLES Y
  bool hideSysop = false;     // SHOWSYSOP N
  bool fdHis = false;         // FDHIS Y
  bool fdLog = false;         // FDLOG Y
  bool fdLast = false;        // FDLAST Y
  ColourPair graphColour;     // GRAPH
  ColourPair borderColour;    // BORDER
  ColourPair numberColour;    // NUMBER
  ColourPair goalColour;      // GOAL
  std::string webPath;        // WEBPATH
  bool webPathGiven = false;  // a WEBPATH line was read, even an empty one
};

// A directory or path setting that a step opens files by, with its key.
struct PathSetting {
  std::string_view key;
  std::string value;
};

// Ends the run, before the step opens anything, at the first of the
// settings that is empty or only blanks: "Bad file name or number (KEY is
// empty)".
void RequirePathSettings(const std::vector<PathSetting>& settings);

}  // namespace kestrel

#endif  // KESTREL_BASE_SETTINGS_H_
