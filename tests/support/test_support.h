// Fixtures shared by the tests: a temporary directory, a fixed clock, a
// console that records what it is told, and whole-file helpers.
#ifndef KESTREL_TESTS_SUPPORT_TEST_SUPPORT_H_
#define KESTREL_TESTS_SUPPORT_TEST_SUPPORT_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/console.h"

namespace kestrel::test {

// A fresh directory under TMPDIR (or /tmp), removed with all it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The directory, ending in "/".
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

class FixedClock : public Clock {
 public:
  FixedClock(std::string date = "02-04-1997", std::string time = "09:05:00")
      : date_(std::move(date)), time_(std::move(time)) {}
  std::string DateText() override { return date_; }
  std::string TimeText() override { return time_; }
  void Set(std::string date, std::string time) {
    date_ = std::move(date);
    time_ = std::move(time);
  }

 private:
  std::string date_;
  std::string time_;
};

// Records the console: `text` holds the bytes written only; `transcript`
// the same with "{n}" for each colour change and "{CLS}" for each clearing.
class CapturedConsole : public Console {
 public:
  void SetColour(int colour) override { transcript += "{" + std::to_string(colour) + "}"; }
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

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);
long long FileSize(const std::string& path);
// Every entry under `dir`, one sorted line each: its path relative to
// `dir`, "d" or its size, and its modification time in nanoseconds, so two
// states of a tree compare equal only when nothing was created, removed or
// written.
std::string TreeState(const std::string& dir);

// Little-endian field helpers for building and checking records.
void PutU16(std::string& bytes, size_t offset, int value);
void PutU32(std::string& bytes, size_t offset, long long value);
int GetI16(std::string_view bytes, size_t offset);
long long GetI32(std::string_view bytes, size_t offset);


// Result of running the real kestrel binary.
struct ProcessResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs `binary` with the arguments in the directory `cwd`, stdin from
// /dev/null, stdout and stderr captured (pipes, so never a terminal).
// `env` entries ("NAME=value") are added to the environment.
ProcessResult RunProcess(const std::string& binary,
                         const std::vector<std::string>& args,
                         const std::string& cwd,
                         const std::vector<std::string>& env = {});

// One run of RunTogether: its arguments and the file that receives its
// stdout and stderr.
struct TogetherRun {
  std::vector<std::string> args;
  std::string output;
};

// Starts every run of `binary` in `cwd` and lets them all go at the same
// moment (each waits at a pipe until the parent closes it), so that they
// meet on the shared files as several nodes would. Waits for all and
// returns their exit codes, in order.
std::vector<int> RunTogether(const std::string& binary,
                             const std::vector<TogetherRun>& runs,
                             const std::string& cwd);

// Copies (hard copy, not a link) the built kestrel into `dir` and returns
// its path, so that `dir` is the program directory of the runs.
std::string InstallKestrel(const std::string& dir);

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_SUPPORT_TEST_SUPPORT_H_
