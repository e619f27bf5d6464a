// Whole runs through the run order: which steps run, in which order, with
// which console lines, for the switch sets and configurations that decide.
#include "run/run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>

#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::CapturedConsole;
using test::FileExists;
using test::FixedClock;
using test::TempDir;
using test::WriteFile;

constexpr char kBanner[] = "{15} Kestrel {14} \xBF{8}  Version 1.0\n";

std::string Progress(const std::string& text) {
  return "{14}          \xC3\xC4{9}" + text + "\n{14}";
}

const std::string kConfiguration = Progress(" Getting Configuration");
const std::string kFinished = "{14}          \xC0\xC4{11} Finished!\n{7}";
const std::string kNoUsers =
    "{14}          \xC3\xC4 \a\a\a\a\a{28}No USERS.BBS path defined in config file!\n{14}";

class RunTest : public testing::Test {
 protected:
  // EXITINFO.BBS is read from the current directory: the board's own.
  void SetUp() override {
    char* cwd = ::getcwd(nullptr, 0);
    old_cwd_ = cwd;
    std::free(cwd);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(old_cwd_.c_str()), 0); }

  // A board whose files all lie in the temporary directory; `extra` lines
  // are added to kestrel.cfg.
  void Configure(const std::string& extra, bool with_users = true) {
    std::string cfg;
    if (with_users) cfg += "USERS " + dir_.path() + "\r\n";
    cfg += "RAPATH " + dir_.path() + "\r\nTEXTFILES " + dir_.path() +
           "\r\nFRODOPATH " + dir_.path() + "\r\nFRODOLOG " + dir_ / "fd.log" +
           "\r\nCALLERS 3\r\n" + extra;
    WriteFile(dir_ / "kestrel.cfg", cfg);
  }
  void NoGraphs() {
    Configure("ANSCALL none\r\nASCCALL NONE\r\nANSMESS None\r\nASCMESS nOnE\r\n");
  }
  int RunWith(const std::string& tail) {
    return kestrel::Run(tail, dir_.path(), clock_, console_);
  }

  TempDir dir_;
  std::string old_cwd_;
  FixedClock clock_{"02-04-1997", "21:05:09"};
  CapturedConsole console_;
};

TEST_F(RunTest, NoUsersLineSkipsStatisticsAndGraphsButNotTheRest) {
  Configure("FDHIS Y\r\n", /*with_users=*/false);
  WriteFile(dir_ / "LASTCALL.BBS", "");
  EXPECT_EQ(RunWith("/F"), 0);
  EXPECT_EQ(console_.transcript,
            kBanner + kConfiguration + kNoUsers +
                Progress(" Writing Last Caller to FrontDoor History File") + kFinished);
  EXPECT_FALSE(FileExists(dir_ / "kestrel.tmp"));
  EXPECT_FALSE(FileExists(dir_ / "kestrel.dat"));
}

TEST_F(RunTest, TodaysListsComeBeforeYesterdaysWhateverTheOrder) {
  Configure("", /*with_users=*/false);
  EXPECT_EQ(RunWith("/CY /CT"), 0);
  EXPECT_EQ(console_.transcript,
            kBanner + kConfiguration + kNoUsers +
                Progress(" Writing Today's Callers List") +
                Progress(" Writing Yesterday's Callers List") + kFinished);
}

TEST_F(RunTest, SkipProcessingAndGraphsLeavesOnlyFrontDoorAndToday) {
  NoGraphs();
  EXPECT_EQ(RunWith("/B /NOBULL /F /CT"), 0);
  EXPECT_EQ(console_.transcript,
            kBanner + kConfiguration +
                Progress(" Writing Last Caller to FrontDoor History File") +
                Progress(" Writing Today's Callers List") + kFinished);
  EXPECT_FALSE(FileExists(dir_ / "kestrel.dat"));
}

TEST_F(RunTest, UnknownProgramDirectoryIsAnIllegalFunctionCall) {
  EXPECT_EQ(kestrel::Run("/T", "", clock_, console_), 1);
  EXPECT_EQ(console_.transcript, kBanner + kConfiguration);
  ASSERT_EQ(console_.errors.size(), 1u);
  EXPECT_EQ(console_.errors[0].rfind("Illegal function call", 0), 0u);
}

TEST_F(RunTest, FatalErrorEndsTheRunWithoutFinished) {
  Configure("GRAPH 12\r\n");
  EXPECT_EQ(RunWith(""), 1);
  EXPECT_EQ(console_.transcript, kBanner + kConfiguration);
  ASSERT_EQ(console_.errors.size(), 1u);
  EXPECT_EQ(console_.errors[0], "Illegal function call (GRAPH 12)");
}

TEST_F(RunTest, NodeNumbersBelowOneAreNodeOneInBothStatisticsRuns) {
  NoGraphs();
  TempDir node_dir;  // the current directory of the runs, with EXITINFO.BBS
  WriteFile(node_dir / "EXITINFO.BBS", test::ExitInfoBytes(1, 140));
  WriteFile(dir_ / "USERS.BBS",
            test::UserBytes("Sysop", 0, 0) + test::UserBytes("Night Owl", 0, 142));
  const auto saved_cwd = std::filesystem::current_path();
  std::filesystem::current_path(node_dir.path());
  for (const char* node : {"/N0", "/N-4", "/N.4"}) {
    std::filesystem::remove(dir_ / "kestrel.tmp");
    std::filesystem::remove(dir_ / "kestrel.dat");
    EXPECT_EQ(RunWith(std::string("/T ") + node), 0) << node;
    EXPECT_EQ(test::ReadFile(dir_ / "kestrel.tmp"), test::SnapshotBytes(1, 140)) << node;
    EXPECT_EQ(RunWith(node), 0) << node;
    EXPECT_EQ(test::ReadFile(dir_ / "kestrel.tmp"), std::string(4, '\0')) << node;
    EXPECT_EQ(test::ReadFile(dir_ / "kestrel.dat"),
              test::DayBytes(2450484, 2, 1) + std::string(44 * 8, '\0'))
        << node;
  }
  std::filesystem::current_path(saved_cwd);
  EXPECT_EQ(console_.errors, std::vector<std::string>{});
}

const std::string kSnapshot = Progress(" Placing current data in temp file...");
const std::string kProcessing = Progress(" Processing Data");
const std::string kGraphs = Progress(" Writing ANSI Calls-Per-Day Graph") +
                            Progress(" Writing ASCII Calls-Per-Day Graph") +
                            Progress(" Writing ANSI Messages-Per-Day Graph") +
                            Progress(" Writing ASCII Messages-Per-Day Graph");

class WholeRunTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    Configure("ANSCALL " + dir_ / "calls.ans" + "\r\nASCCALL " + dir_ / "calls.asc" +
              "\r\nANSMESS " + dir_ / "mess.ans" + "\r\nASCMESS " + dir_ / "mess.asc" +
              "\r\n");
  }
  // A filled snapshot for node 1: user record 0 with 3 messages.
  void Snapshot() { WriteFile(dir_ / "kestrel.tmp", test::SnapshotBytes(0, 3)); }
};

TEST_F(WholeRunTest, ProcessingRunThenTheFourGraphs) {
  Snapshot();
  EXPECT_EQ(RunWith(""), 0);
  EXPECT_EQ(console_.transcript,
            kBanner + kConfiguration + kProcessing + kGraphs + kFinished);
  EXPECT_EQ(test::FileSize(dir_ / "kestrel.dat"), 360);
  for (const char* name : {"calls.ans", "calls.asc", "mess.ans", "mess.asc"}) {
    EXPECT_TRUE(FileExists(dir_ / name)) << name;
  }
}

TEST_F(WholeRunTest, SnapshotRunWritesNoGraphs) {
  for (const char* tail : {"/T", "/T /NOBULL", "/t /N2"}) {
    console_.transcript.clear();
    EXPECT_EQ(RunWith(tail), 0);
    EXPECT_EQ(console_.transcript, kBanner + kConfiguration + kSnapshot + kFinished)
        << tail;
  }
  EXPECT_FALSE(FileExists(dir_ / "calls.ans"));
}

TEST_F(WholeRunTest, SkipProcessingStillWritesTheGraphs) {
  for (const char* tail : {"/B", "/B /T"}) {
    console_.transcript.clear();
    EXPECT_EQ(RunWith(tail), 0);
    EXPECT_EQ(console_.transcript, kBanner + kConfiguration + kGraphs + kFinished)
        << tail;
  }
  EXPECT_FALSE(FileExists(dir_ / "kestrel.tmp"));
}

TEST_F(WholeRunTest, NoBullWritesNoGraphs) {
  Snapshot();
  EXPECT_EQ(RunWith("/NOBULL"), 0);
  EXPECT_EQ(console_.transcript, kBanner + kConfiguration + kProcessing + kFinished);
  EXPECT_EQ(RunWith("/B /NOBULL"), 0);
  EXPECT_FALSE(FileExists(dir_ / "calls.ans"));
}

TEST_F(WholeRunTest, FirstProcessingRunReportsTheMissingSnapshot) {
  EXPECT_EQ(RunWith("/CT"), 0);
  EXPECT_EQ(console_.transcript,
            kBanner + kConfiguration + kProcessing +
                "{CLS}{14}          \xC3\xC4{28}\a\a\a\a\a"
                " Please create the .TMP file first by running with a '/T'\n{14}" +
                Progress(" Writing Today's Callers List") + kFinished);
  EXPECT_EQ(test::FileSize(dir_ / "kestrel.tmp"), 0);
  EXPECT_EQ(test::FileSize(dir_ / "kestrel.dat"), 0);
  EXPECT_FALSE(FileExists(dir_ / "calls.ans"));
  EXPECT_TRUE(FileExists(dir_ / "today.ans"));
}

TEST_F(RunTest, GraphSettingsNoneInAnyCaseSkipOnlyTheGraphs) {
  NoGraphs();
  WriteFile(dir_ / "kestrel.tmp", test::SnapshotBytes(0, 3));
  EXPECT_EQ(RunWith(""), 0);
  EXPECT_EQ(console_.transcript, kBanner + kConfiguration + kProcessing + kFinished);
  EXPECT_EQ(test::FileSize(dir_ / "kestrel.dat"), 360);
  EXPECT_FALSE(FileExists(dir_ / "none"));
}

}  // namespace
}  // namespace kestrel
