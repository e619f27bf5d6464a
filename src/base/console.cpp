#include "base/console.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textio/text.h"

namespace kestrel {

std::string SgrOfPcColour(int colour) {
  // PC colour order (blue 1, red 4) to ANSI order (red 1, blue 4).
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  colour &= 31;
  std::string sgr = "\x1b[0;";
  if (colour & 8) sgr += "1;";
  if (colour & 16) sgr += "5;";
  sgr += "3" + std::to_string(kAnsi[colour & 7]) + ";40m";
  return sgr;
}

TerminalConsole::TerminalConsole() {
  const char* term = std::getenv("TERM");
  bool tty = ::isatty(STDOUT_FILENO) == 1;
  colours_ = tty && std::getenv("NO_COLOR") == nullptr &&
             !(term != nullptr && std::strcmp(term, "dumb") == 0);
  // NO_COLOR and a dumb terminal take the escape sequences away, not the
  // terminal's own character set.
  if (tty) {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                   std::strcmp(codeset, "utf8") == 0);
  }
  interactive_ = tty && ::isatty(STDIN_FILENO) == 1;
}

TerminalConsole::~TerminalConsole() {
  if (colours_) std::fputs("\x1b[0m", stdout);
  std::fflush(stdout);
}

void TerminalConsole::SetColour(int colour) {
  if (colours_) std::fputs(SgrOfPcColour(colour).c_str(), stdout);
}

void TerminalConsole::Write(std::string_view text) {
  std::string out = utf8_ ? Cp437ToUtf8(text) : std::string(text);
  std::fwrite(out.data(), 1, out.size(), stdout);
}

void TerminalConsole::ClearScreen() {
  if (colours_) std::fputs("\x1b[2J\x1b[H", stdout);
}

void TerminalConsole::Error(std::string_view line) {
  if (colours_) std::fputs("\x1b[0m", stdout);
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void TerminalConsole::WaitForKey() {
  std::fflush(stdout);
  termios saved;
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key;
  [[maybe_unused]] ssize_t n = ::read(STDIN_FILENO, &key, 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void ShowBanner(Console& console) {
  console.SetColour(15);
  console.Write(" Kestrel ");
  console.SetColour(14);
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

void WarnIfCreated(Console& console, const RecordFile& file, std::string_view key) {
  if (!file.created()) return;
  console.Error("Warning: created an empty " + file.real_path() + "; is " +
                std::string(key) + " right?");
}

}  // namespace kestrel
