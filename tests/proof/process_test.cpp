// The real kestrel binary under crashes and load: processing runs killed
// at random moments, fifty nodes counting calls at once, twenty FrontDoor
// steps at once. KESTREL_STRESS=full makes the runs heavier (the bench
// sizes); the default keeps each test to a few seconds under the
// sanitizers.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "proof/board.h"
#include "proof/random_kills.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::GetI16;
using test::GetI32;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

bool IsClockTime(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

std::string RightAligned(long long value, size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width - digits.size(), ' ') + digits;
}

const char kLogHeader[] =
    "   Date\xBF    Time\xBF         Name\xBF            Posted\xBF"
    " Temp\xBF User\xBF Post\xBF Call\xBF\r\n"
    "       \xB3        \xB3             \xB3                  \xB3"
    "     \xB3     \xB3     \xB3     \xB3\r\n";

// A kestrel.cfg that only counts calls: no graphs, no lists.
std::string CountingConfiguration(const std::string& dir) {
  return "USERS " + dir +
         "\r\n"
         "ANSCALL NONE\r\nANSMESS NONE\r\nASCCALL NONE\r\nASCMESS NONE\r\n";
}

// The history as a list of (day, messages, calls); fails the test on a
// file that is not a history: only 0 or 45 records, the days held first
// and distinct, empty records all zero.
struct History {
  long long calls = 0;
  long long messages = 0;
};

History CheckHistory(const std::string& bytes) {
  History total;
  EXPECT_TRUE(bytes.empty() || bytes.size() == 45 * 8)
      << "kestrel.dat of " << bytes.size() << " bytes";
  if (bytes.size() != 45 * 8) return total;
  bool empty_seen = false;
  std::vector<long long> days;
  for (size_t k = 0; k < 45; ++k) {
    std::string record = bytes.substr(k * 8, 8);
    long long day = GetI32(record, 0);
    if (day == 0) {
      EXPECT_EQ(record, std::string(8, '\0')) << "record " << k + 1;
      empty_seen = true;
      continue;
    }
    EXPECT_FALSE(empty_seen) << "a day after an empty record, record " << k + 1;
    for (long long seen : days) EXPECT_NE(seen, day) << "day held twice";
    days.push_back(day);
    total.messages += GetI16(record, 4);
    total.calls += GetI16(record, 6);
  }
  return total;
}

// Processing runs killed with SIGKILL at random moments: the history is
// valid after every one, and each call added all of itself or nothing.
TEST(CrashSafetyTest, KilledProcessingRunsLeaveAValidHistory) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", CountingConfiguration(dir.path()));
  // User 1 has 142 messages; every snapshot says 140, so each counted
  // call adds 2 messages.
  WriteFile(dir / "USERS.BBS", test::UserBytes("Sysop", 0, 0) +
                                   test::UserBytes("Night Owl", 0, 142));
  const std::string snapshot = test::SnapshotBytes(1, 140);

  // The first run creates the files; a killed run has no leaks to report,
  // and without the leak check at its end a run's time is its work.
  const test::Launch run = {kestrel, {"/L"}, dir.path(),
                            "",      "",     {"ASAN_OPTIONS=detect_leaks=0"}};
  WriteFile(dir / "kestrel.tmp", snapshot);
  ASSERT_EQ(test::Wait(test::Start(run)), 0);
  long long run_us = test::QuickestRunMicroseconds(
      run, 3, [&] { WriteFile(dir / "kestrel.tmp", snapshot); });
  test::RandomKills kills(test::FullStress() ? 400 : 60, 20261222, run_us,
                          dir.path());
  History last = CheckHistory(ReadFile(dir / "kestrel.dat"));
  ASSERT_EQ(last.calls, 4);
  while (kills.More()) {
    SCOPED_TRACE("call " + std::to_string(kills.attempts()) + ": " +
                 kills.Summary());
    WriteFile(dir / "kestrel.tmp", snapshot);
    int status = kills.KillOne(run);
    ASSERT_TRUE(status == 0 || status == 128 + SIGKILL) << status;
    History now = CheckHistory(ReadFile(dir / "kestrel.dat"));
    if (status == 0) {
      EXPECT_EQ(now.calls, last.calls + 1) << "a completed run";
    } else {
      EXPECT_TRUE(now.calls == last.calls || now.calls == last.calls + 1)
          << last.calls << " became " << now.calls;
    }
    EXPECT_EQ(now.messages, 2 * now.calls) << "a call's messages half counted";
    last = now;
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_GE(kills.midRun(), kills.wanted() / 5) << kills.Summary();

  // kestrel.log: the header, then whole call lines whose day totals rise
  // one call at a time (a killed run may have counted without its line).
  std::vector<std::string> lines = LinesOf(ReadFile(dir / "kestrel.log"));
  ASSERT_GE(lines.size(), 2u + 4u);
  EXPECT_EQ(lines[0] + "\r\n" + lines[1] + "\r\n", kLogHeader);
  long long previous_calls = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_EQ(line.size(), 74u) << line;
    EXPECT_TRUE(IsClockTime(line.substr(9, 8))) << line;
    long long day_calls = std::atoll(line.substr(69).c_str());
    EXPECT_EQ(line.substr(17), " --> Night Owl" + std::string(16, ' ') +
                                   "  2   140   142 " +
                                   RightAligned(2 * day_calls, 5) + " " +
                                   RightAligned(day_calls, 5));
    EXPECT_GT(day_calls, previous_calls) << line;
    previous_calls = day_calls;
  }
  EXPECT_LE(previous_calls, last.calls);
}

// Fifty nodes, each taking the snapshot of its caller and processing the
// call twenty times, all at the same time: no call and no log line lost.
TEST(StressTest, FiftyNodesCountEveryCallOnce) {
  const int nodes = 50;
  const int calls = test::FullStress() ? 100 : 20;
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", CountingConfiguration(dir.path()));
  // Node n's caller is user n - 1 with 100 messages at the snapshot and
  // 101 by the end of the call.
  std::string users;
  for (int n = 1; n <= nodes; ++n) {
    users += test::UserBytes("Caller " + std::to_string(n), 0, 101);
  }
  WriteFile(dir / "USERS.BBS", users);

  std::vector<int> pids;
  for (int n = 1; n <= nodes; ++n) {
    // Each node has its own current directory holding its EXITINFO.BBS.
    std::string node_dir = dir / ("node" + std::to_string(n)) + "/";
    std::filesystem::create_directory(node_dir);
    WriteFile(node_dir + "EXITINFO.BBS", test::ExitInfoBytes(n - 1, 100));
    std::string node = "/N" + std::to_string(n);
    std::string script = "set -e; i=0; while [ $i -lt " +
                         std::to_string(calls) + " ]; do '" + kestrel +
                         "' /T " + node + "; '" + kestrel + "' " + node +
                         " /L; i=$((i+1)); done";
    pids.push_back(test::Start({"/bin/sh", {"-c", script}, node_dir}));
  }
  for (int pid : pids) EXPECT_EQ(test::Wait(pid), 0);

  const long long total = static_cast<long long>(nodes) * calls;
  std::string history = ReadFile(dir / "kestrel.dat");
  ASSERT_EQ(history.size(), 45u * 8);
  History counted = CheckHistory(history);
  EXPECT_EQ(counted.calls, total);
  EXPECT_EQ(counted.messages, total);
  // Every snapshot was cleared by its processing run.
  EXPECT_EQ(ReadFile(dir / "kestrel.tmp"),
            std::string(static_cast<size_t>(nodes - 1) * 8 + 4, '\0'));

  std::vector<std::string> lines = LinesOf(ReadFile(dir / "kestrel.log"));
  ASSERT_EQ(lines.size(), 2 + static_cast<size_t>(total));
  EXPECT_EQ(lines[0] + "\r\n" + lines[1] + "\r\n", kLogHeader);
  std::vector<int> per_node(nodes + 1, 0);
  long long previous_calls = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_EQ(line.size(), 74u) << line;
    ASSERT_EQ(line.substr(17, 12), " --> Caller ") << line;
    int n = std::atoi(line.substr(29, 2).c_str());
    ASSERT_TRUE(n >= 1 && n <= nodes) << line;
    ++per_node[n];
    std::string name = "Caller " + std::to_string(n);
    long long day_calls = std::atoll(line.substr(69).c_str());
    EXPECT_EQ(line.substr(22), name + std::string(25 - name.size(), ' ') +
                                   "  1   100   101 " +
                                   RightAligned(day_calls, 5) + " " +
                                   RightAligned(day_calls, 5));
    // The lines follow the order of the counts.
    EXPECT_EQ(day_calls, previous_calls + 1) << line;
    previous_calls = day_calls;
  }
  for (int n = 1; n <= nodes; ++n)
    EXPECT_EQ(per_node[n], calls) << "node " << n;
}

// Twenty FrontDoor steps at the same time: twenty whole history records in
// INBOUND.HIS, twenty whole lines in FrontDoor's log.
TEST(StressTest, TwentyFrontDoorStepsAppendWholeRecords) {
  const int runs = test::FullStress() ? 200 : 20;
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  test::LayBoard(dir.path());
  std::filesystem::remove(dir / "INBOUND.HIS");
  std::filesystem::remove(dir / "frodo.log");

  time_t now = ::time(nullptr);
  struct tm today;
  ::localtime_r(&now, &today);
  std::vector<int> pids;
  for (int i = 0; i < runs; ++i) {
    pids.push_back(test::Start({kestrel, {"/B", "/NOBULL", "/F"}, dir.path()}));
  }
  for (int pid : pids) EXPECT_EQ(test::Wait(pid), 0);
  time_t later = ::time(nullptr);
  struct tm after;
  ::localtime_r(&later, &after);
  if (after.tm_mday != today.tm_mday)
    GTEST_SKIP() << "the date changed during the runs";

  // The last caller of the board's LASTCALL.BBS: Night Owl of Springfield,
  // on at 08:30, off at 08:59.
  std::string record =
      test::HistoryRecordBytes({.year = today.tm_year + 1900,
                                .month = today.tm_mon + 1,
                                .day = today.tm_mday,
                                .hour = 8,
                                .minute = 30,
                                .name = "\xC3\xC4\xAFNight Owl",
                                .city = "Springfield",
                                .minutes = 29});

  // The step creates the missing file under its own lower-case name.
  std::string his = ReadFile(dir / "inbound.his");
  ASSERT_EQ(his.size(), 102u * runs);
  for (int i = 0; i < runs; ++i) {
    EXPECT_EQ(his.substr(static_cast<size_t>(i) * 102, 102), record)
        << "record " << i + 1;
  }

  std::vector<std::string> lines = LinesOf(ReadFile(dir / "frodo.log"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(runs));
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 72u) << line;
    EXPECT_EQ(line.substr(0, 2), "+ ");
    EXPECT_EQ(line.substr(10), "  \xC0\xC4User:Night Owl" +
                                   std::string(18, ' ') + " from Springfield" +
                                   std::string(9, ' '));
  }
  EXPECT_EQ(test::FileSize(dir / "LASTCALL.FD"), 224);
}

}  // namespace
}  // namespace kestrel
