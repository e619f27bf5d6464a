// The console: progress lines in the 16 PC text colours on black (16 to 31
// blinking), bells, screen clearing. Console texts are CP437 bytes; lines
// end with "\n".
#ifndef KESTREL_BASE_CONSOLE_H_
#define KESTREL_BASE_CONSOLE_H_

#include <string_view>

#include "textio/recordfile.h"

namespace kestrel {

class Console {
 public:
  virtual ~Console() = default;
  // Sets the PC colour (0-15, 16-31 blinking) of the text that follows.
  virtual void SetColour(int colour) = 0;
  // Writes CP437 bytes in the current colour.
  virtual void Write(std::string_view text) = 0;
  virtual void ClearScreen() = 0;
  // One line on the error output (stderr): a fatal error's, or a warning's.
  virtual void Error(std::string_view line) = 0;
  // True when both input and output are a terminal: a fatal error then asks
  // for a key before the run ends.
  virtual bool interactive() const = 0;
  virtual void WaitForKey() = 0;
};

// stdout and stderr. On a terminal (stdout a tty, NO_COLOR unset, TERM not
// "dumb"): colours and clearing as the terminal takes them (ANSI SGR
// sequences and ESC[2J ESC[H on POSIX); on any terminal CP437 is turned into
// UTF-8 when the terminal shows UTF-8. In a pipe or file the exact CP437
// bytes and no escape sequence; clearing writes nothing.
class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;
  void SetColour(int colour) override;
  void Write(std::string_view text) override;
  void ClearScreen() override;
  void Error(std::string_view line) override;
  bool interactive() const override { return interactive_; }
  void WaitForKey() override;

 private:
  bool colours_ = false;
  bool utf8_ = false;
  bool interactive_ = false;
};

// The console texts of a run.
inline constexpr const char kBranchPrefix[] = "          \xC3\xC4";
inline constexpr const char kEndPrefix[] = "          \xC0\xC4";
inline constexpr const char kBell5[] = "\a\a\a\a\a";

inline constexpr const char kStepConfiguration[] = " Getting Configuration";
inline constexpr const char kStepSnapshot[] =
    " Placing current data in temp file...";
inline constexpr const char kStepProcessing[] = " Processing Data";
inline constexpr const char kStepAnsiCalls[] =
    " Writing ANSI Calls-Per-Day Graph";
inline constexpr const char kStepAsciiCalls[] =
    " Writing ASCII Calls-Per-Day Graph";
inline constexpr const char kStepAnsiMessages[] =
    " Writing ANSI Messages-Per-Day Graph";
inline constexpr const char kStepAsciiMessages[] =
    " Writing ASCII Messages-Per-Day Graph";
inline constexpr const char kStepFrontDoor[] =
    " Writing Last Caller to FrontDoor History File";
inline constexpr const char kStepTodaysCallers[] =
    " Writing Today's Callers List";
inline constexpr const char kStepYesterdaysCallers[] =
    " Writing Yesterday's Callers List";

// Colour 15 " Kestrel ", colour 14 " ┐", colour 8 "  Version 1.0".
void ShowBanner(Console& console);
// Colour 14, the branch prefix, colour 9, the step text and a line end,
// colour 14.
void ShowProgress(Console& console, std::string_view step_text);
// The no-users error: colour 14, the branch prefix and a blank, five bells,
// colour 28, the message, colour 14.
void ShowNoUsersError(Console& console);
// The no-snapshot report: the screen cleared, colour 14, the branch prefix,
// colour 28, five bells, the message, colour 14.
void ShowNoSnapshotError(Console& console);
// Colour 14, the end prefix, colour 11, " Finished!" and a line end, colour 7.
void ShowFinished(Console& console);

// For a file that a working board always has (USERS.BBS, LASTCALL.BBS):
// when the open just created it empty, a line on the error output that
// names it and the setting to look at ("Warning: created an empty
// /bbs/ra/users.bbs; is USERS right?"). The run goes on as before.
void WarnIfCreated(Console& console, const RecordFile& file,
                   std::string_view key);

}  // namespace kestrel

#endif  // KESTREL_BASE_CONSOLE_H_
