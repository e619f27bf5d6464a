/*
 * Puts a run's messages on the terminal, or into a pipe or file as plain bytes. The constructor
 * looks at the environment and the streams once, and the flags it sets decide for the object's
 * whole life whether colours, clearing and UTF-8 are used. The functions after the class go
 * through the Console interface alone, so they work with any other console too. A colour holds
 * until the next one is set, so each sets its colour before the text it is for.
 */
#include "base/console.h"

#include <optional>
#include <string>

#include "platform/system.h"
#include "textio/path.h"
#include "textio/text.h"

namespace kestrel {

TerminalConsole::TerminalConsole() {
  std::optional<std::string> term = os::Environment("TERM");
  bool tty = os::IsTerminal(os::Stream::kOutput);
  // An unset TERM compares unequal to "dumb" and so leaves colours on.
  colours_ = tty && !os::Environment("NO_COLOR") && term != "dumb";
  // NO_COLOR and a dumb terminal take the escape sequences away, not the
  // terminal's own character set.
  if (tty) utf8_ = os::TerminalTakesUtf8();
  interactive_ = tty && os::IsTerminal(os::Stream::kInput);
}

// The colour goes back before the flush, so that the reset leaves with the last of the output.
TerminalConsole::~TerminalConsole() {
  if (colours_) os::SetTerminalColour(os::kTerminalColours);
  os::FlushOutput();
}

void TerminalConsole::SetColour(int colour) {
  if (colours_) os::SetTerminalColour(colour);
}

void TerminalConsole::Write(std::string_view text) {
  if (utf8_) {
    os::WriteOutput(Cp437ToUtf8(text));
  } else {
    os::WriteOutput(text);
  }
}

void TerminalConsole::ClearScreen() {
  if (colours_) os::ClearTerminal();
}

void TerminalConsole::Error(std::string_view line) {
  if (colours_) os::SetTerminalColour(os::kTerminalColours);
  // The line may carry a path from kestrel.cfg.
  os::WriteErrorLine(EscapeControlBytes(line));
}

void TerminalConsole::WaitForKey() { os::WaitForKey(); }

void ShowBanner(Console& console) {
  console.SetColour(15);
  console.Write(" Kestrel ");
  console.SetColour(14);
  // The corner lands in column 11, behind the nine characters of " Kestrel " and a blank, right
  // above the branch sign that kBranchPrefix puts after ten blanks.
  console.Write(" \xBF");
  console.SetColour(8);
  console.Write("  Version 1.0\n");
}

void ShowProgress(Console& console, std::string_view step_text) {
  console.SetColour(14);
  console.Write(kBranchPrefix);
  console.SetColour(9);
  console.Write(step_text);
  console.Write("\n");
  console.SetColour(14);
}

void ShowNoUsersError(Console& console) {
  console.SetColour(14);
  console.Write(kBranchPrefix);
  console.Write(" ");
  console.Write(kBell5);
  // 28 is 16 + 12: light red, blinking.
  console.SetColour(28);
  console.Write("No USERS.BBS path defined in config file!\n");
  console.SetColour(14);
}

void ShowNoSnapshotError(Console& console) {
  console.ClearScreen();
  console.SetColour(14);
  console.Write(kBranchPrefix);
  console.SetColour(28);
  console.Write(kBell5);
  console.Write(" Please create the .TMP file first by running with a '/T'\n");
  console.SetColour(14);
}

void ShowFinished(Console& console) {
  console.SetColour(14);
  console.Write(kEndPrefix);
  console.SetColour(11);
  console.Write(" Finished!\n");
  console.SetColour(7);
}

// Call it after the open, since created() tells what that open did. WholeRunTarget knows warnings
// from a fatal error by the leading "Warning: ", so the two must change together.
void WarnIfCreated(Console& console, const RecordFile& file,
                   std::string_view key) {
  if (!file.created()) return;
  console.Error("Warning: created an empty " +
                NormalizeSeparators(file.path()) + "; is " + std::string(key) +
                " right?");
}

}  // namespace kestrel
