// Every file operation of a full run made to fail in turn (lookups and
// sizes, directory reads, opens, reads, writes, flushes, locks, the new
// bulletins' renames and directory flushes), and real faults of the disk
// without the seam: each failure ends the run with the message of its cause,
// and leaves every file either as it was or as the run meant to write it,
// kestrel.dat never half shifted, every bulletin whole and no new file of
// a bulletin behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

class FaultSweepTest : public testing::TestWithParam<FaultCase> {};

// Walks n = 1, 2, ... over the file operations of a full run (processing
// with /L, the four graphs, /F with its three outputs, /CT /CY), making the
// n-th fail, until a run meets no failure at all.
TEST_P(FaultSweepTest, EveryFailedOperationEndsTheRunCleanly) {
  const FaultCase& fault = GetParam();
  TempDir dir;
  FixedClock clock;

  // The files as a run without failure leaves them.
  test::LayBoard(dir.path());
  const std::map<std::string, std::string> before = Snapshot(dir.path());
  {
    CapturedConsole console;
    fs::TEST_ResetFaults();
    ASSERT_EQ(kestrel::Run(test::kFullRun, dir.path(), clock, console), 0);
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
  ASSERT_EQ(after.at("kestrel.dat"), test::NewHistory());
  const std::vector<std::string> names = test::DirectoryNames(dir.path());

  const int descriptors = test::OpenDescriptorCount();
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n));
    ClearDirectory(dir);
    test::LayBoard(dir.path());
    CapturedConsole console;
    fs::TEST_FailNth(fs::Operation::kAny, n, fault.error, fault.times);
    int exit_code = kestrel::Run(test::kFullRun, dir.path(), clock, console);
    bool failed = fs::TEST_OperationCount(fs::Operation::kAny) >= n;
    fs::TEST_ResetFaults();
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors)
        << "a file was left open: "
        << (console.errors.empty() ? "" : console.errors[0]);

    std::map<std::string, std::string> now = Snapshot(dir.path());
    if (!failed) {
      // The sweep has passed the last operation of the run.
      EXPECT_EQ(exit_code, 0);
      EXPECT_TRUE(console.errors.empty());
      EXPECT_EQ(now, after);
      break;
    }

    EXPECT_EQ(exit_code, 1);
    ASSERT_EQ(console.errors.size(), 1u);
    const std::string& line = console.errors[0];
    const std::string expected = std::string(fault.message) + " (";
    EXPECT_EQ(line.substr(0, expected.size()), expected) << line;
    EXPECT_EQ(line.back(), ')') << line;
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
