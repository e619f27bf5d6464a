// The real kestrel on a program directory of its own: a snapshot run and a
// processing run of one call, a fatal record number, and twenty nodes
// processing their calls at the same moment. The date is the machine's;
// each test reads it before and after the runs and allows for midnight.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <set>

#include "base/daynumber.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/textfile.h"

namespace kestrel {
namespace {

using test::DayBytes;
using test::SnapshotBytes;
using test::UserBytes;

struct Today {
  long long dayNumber;
  std::string logDate;  // the 8 date columns of a log line
};

Today MachineToday() {
  std::time_t now = std::time(nullptr);
  std::tm t = {};
  localtime_r(&now, &t);
  int day = t.tm_mday, month = t.tm_mon + 1, year = t.tm_year + 1900;
  char text[32];
  std::snprintf(text, sizeof text,
                month < 10 && day >= 10 ? "%02d/%02d/%02d" : "%d/%d/%02d",
                month, day, year % 100);
  std::string date = text;
  date.resize(8, ' ');
  return {DayNumberOf(static_cast<int16_t>(day), static_cast<int16_t>(month),
                      static_cast<int16_t>(year)),
          date};
}

class StatsProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel_ = test::InstallKestrel(dir_.path());
    test::WriteFile(dir_ / "kestrel.cfg", "USERS " + dir_.path() + "\r\n");
  }
  test::ProcessResult Kestrel(const std::vector<std::string>& args) {
    return test::RunProcess(kestrel_, args, node_dir_.path());
  }
  std::vector<std::string> LogLines() {
    return SplitTextLines(test::ReadFile(dir_ / "kestrel.log"));
  }

  test::TempDir dir_, node_dir_;
  std::string kestrel_;
};

TEST_F(StatsProcessTest, SnapshotDuringTheCallThenProcessingAfterIt) {
  test::WriteFile(dir_ / "USERS.BBS",
                  UserBytes("Sysop", 0, 0) + UserBytes("Night Owl", 0, 140));
  test::WriteFile(node_dir_ / "EXITINFO.BBS", test::ExitInfoBytes(1, 140));
  Today before = MachineToday();
  test::ProcessResult snapshot = Kestrel({"/T", "/N2"});
  ASSERT_EQ(snapshot.exit_code, 0) << snapshot.err;
  EXPECT_EQ(test::ReadFile(dir_ / "kestrel.tmp"),
            std::string(8, '\0') + SnapshotBytes(1, 140));
  EXPECT_FALSE(test::FileExists(dir_ / "kestrel.dat"));

  // The caller posts three messages and hangs up.
  test::WriteFile(dir_ / "USERS.BBS",
                  UserBytes("Sysop", 0, 0) + UserBytes("Night Owl", 0, 143));
  test::ProcessResult processing = Kestrel({"/N2", "/L", "/NOBULL"});
  Today after = MachineToday();
  ASSERT_EQ(processing.exit_code, 0) << processing.err;
  EXPECT_EQ(processing.out,
            " Kestrel  \xBF  Version 1.0\n"
            "          \xC3\xC4 Getting Configuration\n"
            "          \xC3\xC4 Processing Data\n"
            "          \xC0\xC4 Finished!\n");
  std::string dat = test::ReadFile(dir_ / "kestrel.dat");
  std::string rest(44 * 8, '\0');
  EXPECT_TRUE(dat == DayBytes(before.dayNumber, 3, 1) + rest ||
              dat == DayBytes(after.dayNumber, 3, 1) + rest);
  EXPECT_EQ(test::ReadFile(dir_ / "kestrel.tmp"), std::string(12, '\0'));

  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[2].substr(0, 8) == before.logDate ||
              lines[2].substr(0, 8) == after.logDate)
      << lines[2];
  EXPECT_TRUE(std::regex_match(lines[2].substr(8, 10),
                               std::regex(" \\d\\d:\\d\\d:\\d\\d ")));
  EXPECT_EQ(lines[2].substr(18),
            "--> Night Owl                  3   140   143     3     1");
}

TEST_F(StatsProcessTest, BadRecordNumberEndsTheRunWithNothingWritten) {
  test::WriteFile(dir_ / "users.bbs", UserBytes("Sysop", 0, 0));
  test::WriteFile(dir_ / "kestrel.tmp", SnapshotBytes(32767, 5));
  test::ProcessResult result = Kestrel({"/L"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Bad record number (" + dir_.path() +
                            "users.bbs record -32768 for UserRecord 32767)\n");
  EXPECT_EQ(result.out.find("Finished!"), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir_ / "kestrel.tmp"), SnapshotBytes(32767, 5));
  EXPECT_EQ(test::ReadFile(dir_ / "kestrel.dat"), std::string(360, '\0'));
  EXPECT_FALSE(test::FileExists(dir_ / "kestrel.log"));
}

// Twenty nodes, each with a caller who posted n messages (node n, user n),
// all released at once by the closing of one pipe.
TEST_F(StatsProcessTest, TwentyNodesProcessingAtTheSameMomentLoseNoCount) {
  constexpr int kNodes = 20;
  std::string users = UserBytes("Sysop", 0, 0), tmp;
  for (int n = 1; n <= kNodes; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Caller %02d", n);
    users += UserBytes(name, 0, 1000 + n);
    tmp += SnapshotBytes(n, 1000) + std::string(4, '\0');
  }
  test::WriteFile(dir_ / "users.bbs", users);
  test::WriteFile(dir_ / "kestrel.tmp", tmp);

  Today before = MachineToday();
  std::vector<test::TogetherRun> runs;
  for (int n = 1; n <= kNodes; ++n) {
    runs.push_back({{"/N" + std::to_string(n), "/L", "/NOBULL"},
                    node_dir_ / ("out" + std::to_string(n))});
  }
  std::vector<int> codes = test::RunTogether(kestrel_, runs, node_dir_.path());
  for (size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i], 0) << "node " << i + 1 << ": "
                           << test::ReadFile(runs[i].output);
  }
  Today after = MachineToday();

  // 20 calls and 1 + 2 + ... + 20 = 210 messages, on one day or, across
  // midnight, on two.
  std::string dat = test::ReadFile(dir_ / "kestrel.dat");
  ASSERT_EQ(dat.size(), 360u);
  const bool one_day = before.dayNumber == after.dayNumber;
  if (one_day) {
    EXPECT_EQ(dat,
              DayBytes(before.dayNumber, 210, 20) + std::string(44 * 8, '\0'));
  } else {
    int calls = 0, messages = 0;
    for (size_t k = 0; k < 2; ++k) {
      long long day = test::GetI32(dat, k * 8);
      if (day != before.dayNumber && day != after.dayNumber) continue;
      messages += test::GetI16(dat, k * 8 + 4);
      calls += test::GetI16(dat, k * 8 + 6);
    }
    EXPECT_EQ(calls, 20);
    EXPECT_EQ(messages, 210);
  }

  // The headers, then one whole line per node; the lines were appended
  // while each run held the history, so the day's totals grow line by line.
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u + kNodes);
  EXPECT_EQ(lines[0].size(), 74u);
  const std::regex call_line(
      "(.{8}) \\d\\d:\\d\\d:\\d\\d --> Caller (\\d\\d) {17}([ \\d]\\d)  1000  "
      "(1\\d\\d\\d) ([ \\d]{5}) ([ \\d]{5})");
  std::set<int> nodes;
  int messages = 0;
  for (int i = 0; i < kNodes; ++i) {
    const std::string& line = lines[2 + static_cast<size_t>(i)];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, call_line)) << line;
    int n = std::stoi(m[2]);
    nodes.insert(n);
    EXPECT_EQ(std::stoi(m[3]), n) << line;
    EXPECT_EQ(std::stoi(m[4]), 1000 + n) << line;
    EXPECT_TRUE(m[1] == before.logDate || m[1] == after.logDate) << line;
    if (one_day) {
      messages += n;
      EXPECT_EQ(std::stoi(m[5]), messages) << line;
      EXPECT_EQ(std::stoi(m[6]), i + 1) << line;
    }
  }
  EXPECT_EQ(nodes.size(), static_cast<size_t>(kNodes));
  EXPECT_EQ(test::ReadFile(dir_ / "kestrel.tmp"),
            std::string(kNodes * 8, '\0'));
}

}  // namespace
}  // namespace kestrel
