// What a step of a run needs, declared once by the step itself: the
// settings it reads (those that must not be empty among them) and the files
// it opens, each with how it opens it and where its path comes from. The
// step takes its settings and paths from its plan, and kestrel --check
// judges the board by the same plan, so the two cannot drift apart.
#ifndef KESTREL_BASE_STEP_PLAN_H_
#define KESTREL_BASE_STEP_PLAN_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"

namespace kestrel {

// How a step opens a file.
enum class FileUse {
  kRead,       // a record file read only; created empty when missing
  kWrite,      // a record file written only (an open that may not read
               // falls back to writing); created empty when missing
  kReadWrite,  // a record file read and written; created empty when missing
  kAppend,     // a text file appended to; created when missing
  kReplace,    // a text file written whole into a new file that takes the
               // old one's place (a bulletin, a web page or document)
};

// Where the path of a file comes from.
enum class PathFrom {
  kProgramDir,  // Kestrel's own files
  kCurrentDir,  // EXITINFO.BBS
  kSetting,     // the setting `key`
};

// What a missing file means to the run that opens it.
enum class IfMissing {
  kCreated,      // created empty, as on a new board
  kWarned,       // created empty with a warning: a working board has it
  kLostCarrier,  // EXITINFO.BBS: read as empty and left missing, the
                 // snapshot of a lost carrier, with a warning
  kWritten,      // a bulletin or page the run writes
};

struct PlannedFile {
  std::string label;  // "USERS.BBS", "ANSCALL", "calls.html"
  std::string path;   // as the run forms it
  FileUse use = FileUse::kRead;
  bool locked = false;  // held under Kestrel's inter-run lock
  PathFrom from = PathFrom::kProgramDir;
  std::string_view key;  // the setting of kSetting
  IfMissing missing = IfMissing::kCreated;
  // Where in the step's order the file is opened, first read and first
  // written (0: the files are opened one after the other at 10, 20, ...,
  // each read right after its open and written after that). A read or
  // write that an open which fell back refuses fails there.
  long openAt = 0;
  long readAt = 0;
  long writeAt = 0;
  long writeAtWhenEmpty = 0;  // written first here when the file is empty
  // A normal call leaves it in place, filled: kestrel.tmp holding the
  // node's snapshot (the call's snapshot run stored it), LASTCALL.BBS
  // holding a caller (RemoteAccess added the call).
  bool leftByTheCall = false;
  // Replaced only when what it would hold has changed (a web page).
  bool onlyWhenChanged = false;
};

// The steps of a run, in the order they come.
enum class Step {
  kSnapshot,
  kProcessing,
  kGraphs,
  kFrontDoor,
  kTodaysCallers,
  kYesterdaysCallers,
  kWebIndex,  // index.html after the last step that wrote a page
};

struct StepPlan {
  // Room for the files of a step without web pages from the start, so
  // that declaring them moves none.
  StepPlan() { files.reserve(8); }

  Step step = Step::kSnapshot;
  // The keys whose settings the step reads.
  std::vector<std::string_view> reads;
  // The settings that must not be empty, in the order the step asks for
  // them before it opens anything.
  std::vector<PathSetting> required;
  // The files the step opens, in the order it opens them.
  std::vector<PlannedFile> files;
  // A setting the step cannot work with ("CALLERS 0"): the step ends the
  // run with "Bad file name or number" and this concern after opening its
  // first `faultAfter` files, and opens none of the others.
  std::string fault;
  size_t faultAfter = 0;
  // The files, by their index among `files`, whose records the step looks
  // up by a number that may be out of range, and where in the step's
  // order: the node's record of kestrel.tmp (the /N value) and the record
  // of USERS.BBS that the node's snapshot names (its UserRecord). -1: none.
  int nodeRecordFile = -1;
  long nodeRecordAt = 0;
  int userRecordFile = -1;
  long userRecordAt = 0;
};

// The planned file labelled `label`; the step declared it.
const PlannedFile& FileOf(const StepPlan& plan, std::string_view label);

// Ends the run at the first required setting that is empty or only blanks,
// as RequirePathSettings does.
void RequireSettingsOf(const StepPlan& plan);

}  // namespace kestrel

#endif  // KESTREL_BASE_STEP_PLAN_H_
