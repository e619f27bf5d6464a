// Fixtures shared by the tests: a temporary directory, a fixed clock, a
// console that records what it is told, whole-file helpers and the fatal
// error of a call.
#ifndef KESTREL_TESTS_SUPPORT_TEST_SUPPORT_H_
#define KESTREL_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/console.h"
#include "textio/fatal.h"

namespace kestrel::test {

// A fresh directory in `parent` (by default TMPDIR, or /tmp), removed with
// all it holds.
class TempDir {
 public:
  explicit TempDir(const std::string& parent = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The directory, ending in "/".
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const {
    return path_ + std::string(name);
  }

 private:
  std::string path_;
};

// Gives the same moment at every reading, until it is set to another.
class FixedClock : public Clock {
 public:
  FixedClock(std::string date = "02-04-1997", std::string time = "09:05:00",
             int utc_offset_minutes = 0)
      : moment_{std::move(date), std::move(time), utc_offset_minutes} {}
  Moment Now() override { return moment_; }
  void Set(std::string date, std::string time) {
    moment_.dateText = std::move(date);
    moment_.timeText = std::move(time);
  }

 private:
  Moment moment_;
};

// Moves on to its next moment at every reading, and stays at the last.
class TickingClock : public Clock {
 public:
  explicit TickingClock(std::vector<Moment> moments)
      : moments_(std::move(moments)) {}
  Moment Now() override {
    const Moment& moment = moments_[std::min(readings_, moments_.size() - 1)];
    ++readings_;
    return moment;
  }
  size_t readings() const { return readings_; }

 private:
  std::vector<Moment> moments_;
  size_t readings_ = 0;
};

// Records the console: `text` holds the bytes written only; `transcript`
// the same with "{n}" for each colour change and "{CLS}" for each clearing.
class CapturedConsole : public Console {
 public:
  void SetColour(int colour) override {
    transcript += "{" + std::to_string(colour) + "}";
  }
  void Write(std::string_view bytes) override {
    text.append(bytes);
    transcript.append(bytes);
  }
  void ClearScreen() override { transcript += "{CLS}"; }
  void Error(std::string_view line) override { errors.emplace_back(line); }
  bool interactive() const override { return false; }
  void WaitForKey() override {}

  std::string text;
  std::string transcript;
  std::vector<std::string> errors;
};

// How the real binary ends a console line.
#ifdef _WIN32
inline constexpr char kConsoleLineEnd[] = "\r\n";
#else
inline constexpr char kConsoleLineEnd[] = "\n";
#endif

// Makes `dir` the current directory while it lives (EXITINFO.BBS and
// relative paths are taken from it), then goes back to the one before.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::string previous_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);
long long FileSize(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> DirectoryNames(const std::string& dir);
// Every entry under `dir`, one sorted line each: its path relative to
// `dir`, "d" or its size, and its modification time in nanoseconds, so two
// states of a tree compare equal only when nothing was created, removed or
// written.
std::string TreeState(const std::string& dir);

// True for well-formed UTF-8 (no overlong two-byte form) without control
// characters, LF aside: what a web page or JSON document may hold.
bool CleanUtf8(std::string_view text);

// A web page less the time it tells it was written at, and less its stamp,
// whose digest covers that time: two runs' pages in different seconds
// compare equal when nothing else differs.
std::string WithoutTime(std::string page);

// How many file descriptors the process holds open (for checking that a
// run closes every file it opens).
int OpenDescriptorCount();

// Runs `call` and returns the fatal error it ends the run with; when it
// returns without one, an error whose message is kNoFatalError.
inline constexpr char kNoFatalError[] = "no fatal error";
FatalError FatalErrorOf(const std::function<void()>& call);
// The message of that error.
std::string FatalMessageOf(const std::function<void()>& call);

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_SUPPORT_TEST_SUPPORT_H_
