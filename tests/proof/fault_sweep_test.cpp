// Every file operation of a full run made to fail in turn (lookups and
// sizes, directory reads, opens, reads, writes, flushes, locks, the new
// bulletins' renames and directory flushes), and real faults of the disk
// without the seam: each failure ends the run with the message of its cause,
// and leaves every file either as it was or as the run meant to write it,
// kestrel.dat never half shifted, every bulletin whole and no new file of
// a bulletin behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/file_system.h"
#include "proof/board.h"
#include "run/run.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::BoardOutputs;
using test::CapturedConsole;
using test::FileExists;
using test::FixedClock;
using test::ReadFile;
using test::TempDir;

constexpr const char kMissing[] = "<missing>";

std::string StateOf(const std::string& path) {
  return FileExists(path) ? ReadFile(path) : std::string(kMissing);
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : BoardOutputs()) {
    files[name] = StateOf(dir + name);
  }
  return files;
}

void ClearDirectory(const TempDir& dir) {
  std::filesystem::remove_all(dir.path());
  std::filesystem::create_directory(dir.path());
}

struct FaultCase {
  fs::Error error;
  const char* message;
  // How many operations in a row fail: a refused file is refused in every
  // access mode the open falls back to (read and write, write, read).
  long times;
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
  *out << fault.message;
}

// Walks n = 1, 2, ... over the operations of `counted` in a full run
// (processing with /L, the four graphs, /F with its three outputs, /CT
// /CY), making the n-th fail through `fail_nth`, until a run meets no
// failure at all. A failed run ends with `message` and leaves every file
// old or new; with no message, no run may fail and each leaves the files
// of a run without faults. Gives the last n.
long SweepFullRun(fs::Operation counted,
                  const std::function<void(long n)>& fail_nth,
                  const char* message) {
  TempDir dir;
  FixedClock clock;

  // The files as a run without failure leaves them.
  test::LayBoard(dir.path());
  const std::map<std::string, std::string> before = Snapshot(dir.path());
  {
    CapturedConsole console;
    fs::TEST_ResetFaults();
    EXPECT_EQ(kestrel::Run(test::kFullRun, dir.path(), clock, console), 0);
  }
  // The sweep meets every kind of operation: the board's upper-case names
  // are looked up in their directories, and each of the eight bulletins is
  // renamed into place and its directory flushed.
  EXPECT_GT(fs::TEST_OperationCount(fs::Operation::kLook), 0);
  EXPECT_GT(fs::TEST_OperationCount(fs::Operation::kList), 0);
  EXPECT_GT(fs::TEST_OperationCount(fs::Operation::kLock), 0);
  EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kRename), 8);
  EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kRemove), 0);
  const std::map<std::string, std::string> after = Snapshot(dir.path());
  EXPECT_EQ(after.at("kestrel.dat"), test::NewHistory());
  const std::vector<std::string> names = test::DirectoryNames(dir.path());

  const int descriptors = test::OpenDescriptorCount();
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n));
    ClearDirectory(dir);
    test::LayBoard(dir.path());
    CapturedConsole console;
    fail_nth(n);
    int exit_code = kestrel::Run(test::kFullRun, dir.path(), clock, console);
    bool failed = fs::TEST_OperationCount(counted) >= n;
    fs::TEST_ResetFaults();
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors)
        << "a file was left open: "
        << (console.errors.empty() ? "" : console.errors[0]);

    std::map<std::string, std::string> now = Snapshot(dir.path());
    if (!failed || message == nullptr) {
      // The sweep has passed the last operation of the run, or the fault
      // is one the run rides out.
      EXPECT_EQ(exit_code, 0);
      EXPECT_EQ(console.errors, std::vector<std::string>());
      EXPECT_EQ(now, after);
      if (!failed || testing::Test::HasFailure()) break;
      continue;
    }

    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(console.errors.size(), 1u);
    const std::string line = console.errors.empty() ? "" : console.errors[0];
    const std::string expected = std::string(message) + " (";
    EXPECT_EQ(line.substr(0, expected.size()), expected) << line;
    EXPECT_EQ(line.empty() ? ' ' : line.back(), ')') << line;
    EXPECT_EQ(console.text.find(" Finished!"), std::string::npos);

    // kestrel.dat is the old history or the new one, never a mix.
    const std::string& history = now.at("kestrel.dat");
    EXPECT_TRUE(history == before.at("kestrel.dat") ||
                history == test::NewHistory())
        << "kestrel.dat is neither the old nor the new history";

    // The files are written in order: those before the failure are
    // complete, those after it untouched, and the one that failed is
    // either.
    bool reached_failure = false;
    for (const std::string& name : BoardOutputs()) {
      const std::string& old_state = before.at(name);
      const std::string& new_state = after.at(name);
      const std::string& state = now.at(name);
      if (old_state == new_state) continue;  // the run does not change it
      if (state == new_state) {
        EXPECT_FALSE(reached_failure)
            << name << " was written after an earlier file failed";
        continue;
      }
      reached_failure = true;
      EXPECT_EQ(state, old_state) << name << " is neither old nor new";
    }
    // No new file of a bulletin is left beside the old one.
    for (const std::string& name : test::DirectoryNames(dir.path())) {
      EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end())
          << name << " was left behind";
    }
    if (testing::Test::HasFailure()) break;  // one broken case tells enough
  }
  return n;
}

class FaultSweepTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultSweepTest, EveryFailedOperationEndsTheRunCleanly) {
  const FaultCase& fault = GetParam();
  long n = SweepFullRun(
      fs::Operation::kAny,
      [&](long nth) {
        fs::TEST_FailNth(fs::Operation::kAny, nth, fault.error, fault.times);
      },
      fault.message);
  // A full run does a good number of file operations; a sweep that ends
  // early has not gone over them.
  EXPECT_GT(n, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FaultSweepTest,
    testing::Values(FaultCase{fs::Error::kDiskFull, "Disk full", 1},
                    FaultCase{fs::Error::kIoError, "Device I/O error", 1},
                    FaultCase{fs::Error::kAccessDenied,
                              "Path/File access error", 3}),
    [](const testing::TestParamInfo<FaultCase>& param) {
      switch (param.param.error) {
        case fs::Error::kDiskFull:
          return std::string("DiskFull");
        case fs::Error::kIoError:
          return std::string("DeviceIoError");
        default:
          return std::string("AccessRefused");
      }
    });

// Faults after the system call: the call is made and its result replaced
// by the system's own error, over every operation of the kind in a full
// run. A flush that reports an error after the data went out ends the run
// with the error's message as a failed flush does; a call interrupted by a
// signal (the call's errno left behind) is made again and the run goes on
// to the files of a run without it.
struct AfterCallCase {
  const char* name;
  fs::Operation kind;
  int system_error;
  const char* message;  // nullptr: the run goes on
  long at_least;        // operations of the kind in a full run
};

void PrintTo(const AfterCallCase& fault, std::ostream* out) {
  *out << fault.name;
}

class AfterCallFaultSweepTest : public testing::TestWithParam<AfterCallCase> {};

TEST_P(AfterCallFaultSweepTest, EveryOperationOfTheKind) {
  const AfterCallCase& c = GetParam();
  long n = SweepFullRun(
      c.kind,
      [&](long nth) { fs::TEST_FailNthAfterCall(c.kind, nth, c.system_error); },
      c.message);
  EXPECT_GT(n, c.at_least) << n;
}

// Every file written is flushed (the 15 files of a full run and the
// directory), and the shared record files are locked.
const AfterCallCase kAfterCallCases[] = {
#ifdef _WIN32
    {"FlushIoDevice", fs::Operation::kFlush, 1117, "Device I/O error", 12},
    {"FlushDiskFull", fs::Operation::kFlush, 112, "Disk full", 12},
    // Another program's lock on the bytes: tried again.
    {"ReadLockViolation", fs::Operation::kRead, 33, nullptr, 6},
    {"WriteLockViolation", fs::Operation::kWrite, 33, nullptr, 12},
#else
    {"FsyncEio", fs::Operation::kFlush, EIO, "Device I/O error", 12},
    {"FsyncEnospc", fs::Operation::kFlush, ENOSPC, "Disk full", 12},
    {"FsyncEdquot", fs::Operation::kFlush, EDQUOT, "Disk full", 12},
    {"FsyncEintr", fs::Operation::kFlush, EINTR, nullptr, 12},
    {"PreadEintr", fs::Operation::kRead, EINTR, nullptr, 6},
    {"PwriteEintr", fs::Operation::kWrite, EINTR, nullptr, 12},
    {"LockEintr", fs::Operation::kLock, EINTR, nullptr, 4},
#endif
};

INSTANTIATE_TEST_SUITE_P(
    Faults, AfterCallFaultSweepTest, testing::ValuesIn(kAfterCallCases),
    [](const testing::TestParamInfo<AfterCallCase>& param) {
      return std::string(param.param.name);
    });

// Faults of a real disk, without the seam: the graph or FrontDoor's log on
// a full device, a directory where a file belongs, a missing directory.
TEST(RealFaultTest, EachEndsTheRunWithItsMessageAndKeepsEarlierFiles) {
  struct Case {
    const char* what;
    const char* key;        // the kestrel.cfg line replaced
    const char* value;      // its new value ("{dir}" is the board)
    const char* message;    // the whole error line ("{dir}" as above)
    const char* written;    // a file the run wrote before the failure
    const char* untouched;  // a file it must not have reached
  } cases[] = {
      {"graph on a full disk", "ANSCALL", "/dev/full", "Disk full (/dev/full)",
       "kestrel.log", "calls.asc"},
      {"FrontDoor's log on a full disk", "FRODOLOG", "/dev/full",
       "Disk full (/dev/full)", "INBOUND.HIS", "LASTCALL.FD"},
      {"graph path is a directory", "ASCMESS", "{dir}sub",
       "Path/File access error ({dir}sub)", "mess.ans", "INBOUND.HIS"},
      {"callers lists into a missing directory", "TEXTFILES", "{dir}gone/",
       "Path not found ({dir}gone/today.ans)", "LASTCALL.FD", "today.asc"},
      {"USERS.BBS in a missing directory", "USERS", "{dir}gone/",
       "Path not found ({dir}gone/users.bbs)", "", "kestrel.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    if (std::string(c.value) == "/dev/full")
      continue;  // Windows has no full device
#endif
    TempDir dir;
    test::LayBoard(dir.path());
    std::filesystem::create_directory(dir / "sub");
    auto expand = [&](std::string text) {
      for (size_t at; (at = text.find("{dir}")) != std::string::npos;) {
        text.replace(at, 5, dir.path());
      }
      return text;
    };
    std::string config = ReadFile(dir / "kestrel.cfg");
    size_t line = config.find(std::string(c.key) + " ");
    size_t end = config.find("\r\n", line);
    config.replace(line, end - line,
                   std::string(c.key) + " " + expand(c.value));
    test::WriteFile(dir / "kestrel.cfg", config);
    const std::map<std::string, std::string> before = Snapshot(dir.path());

    CapturedConsole console;
    FixedClock clock;
    EXPECT_EQ(kestrel::Run(test::kFullRun, dir.path(), clock, console), 1);
    EXPECT_EQ(console.errors, std::vector<std::string>{expand(c.message)});
    if (*c.written != '\0') {
      EXPECT_NE(StateOf(dir / c.written), before.at(c.written)) << c.written;
    }
    EXPECT_EQ(StateOf(dir / c.untouched), before.at(c.untouched))
        << c.untouched;
  }
}

}  // namespace
}  // namespace kestrel
