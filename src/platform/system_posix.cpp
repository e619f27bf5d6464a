// The process, clock and console on POSIX systems: argv and PATH,
// localtime_r, stdio on descriptors 0 to 2, termios for the key wait.
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/file_system.h"
#include "platform/posix.h"
#include "platform/system.h"

namespace kestrel::os {

// Tells how and where the program was started, reads the environment and the clock, and drives the
// terminal through stdio. The program's directory is found from argv[0] and, for a bare name, from
// PATH, with Absolute completing the result. Text and colour sequences share stdout's buffer and
// so keep their order; WriteErrorLine and WaitForKey flush it first. The command tail joins the
// arguments with single blanks, so the shell's quoting is gone from it.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

namespace {

// With cwd "/srv", "bin" becomes "/srv/bin/" and an empty dir becomes "/srv/". Dots inside a path
// are not resolved.
std::string Absolute(std::string_view dir, std::string_view cwd) {
  std::string out(dir);
  if (out.empty()) out = ".";
  if (out[0] != '/') {
    std::string base(cwd);
    if (base.empty() || base.back() != '/') base += '/';
    out = out == "." ? base : base + out;
  }
  if (out.back() != '/') out += '/';
  return out;
}

std::string WorkingDirectory() {
  std::string cwd;
  // Given no buffer, getcwd allocates one of the right size, which is freed here; on failure the
  // result stays empty.
  if (char* dir = ::getcwd(nullptr, 0)) {
    cwd = dir;
    std::free(dir);
  }
  return cwd;
}

}  // namespace

std::string ProgramDirectoryOf(std::string_view argv0, const char* path_env,
                               std::string_view cwd) {
  if (argv0.empty()) return {};
  size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) {
    // The slash is kept, so "/kestrel" gives "/" and not an empty directory.
    return Absolute(argv0.substr(0, slash + 1), cwd);
  }
  if (path_env == nullptr) return {};
  std::string_view path(path_env);
  size_t pos = 0;
  // The bound includes the end so that an empty last entry is tried: "/bin:" means /bin and then
  // the current directory, as PATH's rules have it.
  while (pos <= path.size()) {
    size_t colon = path.find(':', pos);
    if (colon == std::string_view::npos) colon = path.size();
    std::string dir(path.substr(pos, colon - pos));
    std::string candidate =
        (dir.empty() ? std::string(".") : dir) + "/" + std::string(argv0);
    if (fs::IsExecutableFile(candidate)) return Absolute(dir, cwd);
    pos = colon + 1;
  }
  return {};
}

std::string ProgramDirectory(int argc, char** argv) {
  // argv may be empty; the empty name then makes the lookup return nothing.
  const char* argv0 = argc > 0 ? argv[0] : "";
  // An absolute path needs no current directory.
  return ProgramDirectoryOf(
      argv0, std::getenv("PATH"),
      argv0[0] == '/' ? std::string() : WorkingDirectory());
}

std::string CurrentDirectory() {
  std::string cwd = WorkingDirectory();
  if (!cwd.empty() && cwd.back() != '/') cwd += '/';
  return cwd;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  // If the current directory cannot be found, the relative path comes back unchanged.
  return CurrentDirectory() + path;
}

std::optional<std::string> Environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

LocalTime Now() {
  // clock_gettime, not time(): on Linux time() reads the kernel's coarse
  // clock, which may still give the old second for the first milliseconds
  // of a new one that other programs' clocks already show.
  timespec exact = {};
  ::clock_gettime(CLOCK_REALTIME, &exact);
  std::time_t now = exact.tv_sec;
  std::tm t = {};
  localtime_r(&now, &t);
  LocalTime local;
  local.year = t.tm_year + 1900;
  local.month = t.tm_mon + 1;
  local.day = t.tm_mday;
  local.hour = t.tm_hour;
  local.minute = t.tm_min;
  local.second = t.tm_sec;
  // tm_gmtoff is in seconds east of UTC: 7200 gives 120, and -12600 gives -210.
  local.utcOffsetMinutes = static_cast<int>(t.tm_gmtoff / 60);
  return local;
}

bool IsTerminal(Stream stream) {
  int fd = stream == Stream::kInput    ? STDIN_FILENO
           : stream == Stream::kOutput ? STDOUT_FILENO
                                       : STDERR_FILENO;
  return ::isatty(fd) == 1;
}

bool TerminalTakesUtf8() {
  // Takes the character set from the environment; without this call the program stays in the "C"
  // locale and nl_langinfo would not report the user's.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                std::strcmp(codeset, "utf8") == 0);
}

void WriteOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void FlushOutput() { std::fflush(stdout); }

void SetTerminalColour(int colour) {
  if (colour == kTerminalColours) {
    std::fputs("\x1b[0m", stdout);
  } else {
    std::fputs(SgrOfPcColour(colour).c_str(), stdout);
  }
}

void ClearTerminal() { std::fputs("\x1b[2J\x1b[H", stdout); }

void WriteErrorLine(std::string_view line) {
  // Flushed first so that earlier output appears before the error when both go to the same
  // terminal.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void WaitForKey() {
  std::fflush(stdout);
  termios saved;
  // Fails when standard input is no terminal, and then nothing is waited for or read.
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // Without line mode the read returns on a single byte, with no Enter needed. The saved settings
  // must be put back afterwards, or the shell would inherit a terminal without echo.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char key;
  [[maybe_unused]] ssize_t n = ::read(STDIN_FILENO, &key, 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace kestrel::os
