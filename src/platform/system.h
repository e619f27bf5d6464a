// The rest of the operating system as a run meets it: how it was started,
// the environment, the clock and the console's standard streams. One
// implementation file per platform (system_posix.cpp).
#ifndef KESTREL_PLATFORM_SYSTEM_H_
#define KESTREL_PLATFORM_SYSTEM_H_

#include <optional>
#include <string>
#include <string_view>

namespace kestrel::os {

// The switches as one text: the words after the program's name.
std::string CommandTail(int argc, char** argv);
// The directory of the running executable, ending in a separator; empty
// when it cannot be found.
std::string ProgramDirectory(int argc, char** argv);

// The words of the usage text and the warnings that differ by platform:
// what beside a board's kestrel.cfg starts kestrel so that its directory is
// the program directory, and where the manual is.
#ifdef _WIN32
inline constexpr char kProgramStarter[] = "a copy of kestrel.exe";
inline constexpr char kUsageManual[] = "readme.txt";
#else
inline constexpr char kProgramStarter[] = "a symbolic link or copy";
inline constexpr char kUsageManual[] = "man kestrel";
#endif

// The current directory, absolute, ending in a separator; empty when it
// cannot be found (it was removed).
std::string CurrentDirectory();
// A path as the system takes it from the current directory: an absolute
// one as it stands, a relative one behind the current directory.
std::string AbsolutePath(const std::string& path);

// An environment variable; nothing when it is not set.
std::optional<std::string> Environment(const std::string& name);

// The machine's local date and time, and its offset from UTC, of one
// reading of the clock.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int utcOffsetMinutes = 0;  // minutes east of UTC
};
LocalTime Now();

enum class Stream { kInput, kOutput, kError };
bool IsTerminal(Stream stream);
// True when the terminal on standard output shows UTF-8, so CP437 text must
// be turned into it; otherwise it is given the CP437 bytes as they are.
bool TerminalTakesUtf8();
// Console text with "\n" line ends, buffered until FlushOutput or a read of
// a key; the platform ends lines its own way.
void WriteOutput(std::string_view text);
void FlushOutput();
// On a terminal: the text that follows shows in PC colour `colour` on
// black (0 to 15, 16 to 31 blinking), or in the terminal's own colours for
// kTerminalColours.
inline constexpr int kTerminalColours = -1;
void SetTerminalColour(int colour);
void ClearTerminal();
// One line on standard error, written at once, after what standard output
// holds.
void WriteErrorLine(std::string_view line);
// Waits for one key at the terminal, read without echo.
void WaitForKey();

// The ANSI SGR sequence that shows PC colour n on black, as an ANSI
// terminal is told it.
inline std::string SgrOfPcColour(int colour) {
  // PC colour order (blue 1, red 4) to ANSI order (red 1, blue 4).
  constexpr char kAnsi[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  colour &= 31;
  std::string sgr = "\x1b[0;";
  if (colour & 8) sgr += "1;";
  if (colour & 16) sgr += "5;";
  sgr += "3";
  sgr += kAnsi[colour & 7];
  sgr += ";40m";
  return sgr;
}

}  // namespace kestrel::os

#endif  // KESTREL_PLATFORM_SYSTEM_H_
