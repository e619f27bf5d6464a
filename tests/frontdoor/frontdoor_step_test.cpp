/*
 * Tests the FrontDoor step at three levels: called directly on a temporary directory, through
 * kestrel::Run with a config file, and as ten processes at once. LASTCALL.BBS is laid out or left
 * missing, the step takes its last whole record, and the history, log and LASTCALL.FD files are
 * compared byte for byte with the hand-written fixtures or must not exist. The direct tests have a
 * fixed clock, so their expected bytes are constants; the process test has the machine's clock and
 * patches today's date into them.
 */
#include "frontdoor/frontdoor_step.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "frontdoor/fixtures.h"
#include "run/run.h"
#include "support/process.h"
#include "textio/fatal.h"

namespace kestrel::test {
namespace {

// RemoteAccess in ra/, FrontDoor in fd/ with its log fd/fd.log; the clock
// at 09:05:12 on 15 June 1994.
class FrontDoorStepTest : public ::testing::Test {
 protected:
  // raPath ends in a backslash and frodoPath has no separator at its end, yet the tests work with
  // files inside both directories, so the step has to accept either form.
  FrontDoorStepTest() {
    std::filesystem::create_directory(dir_ / "ra");
    std::filesystem::create_directory(dir_ / "fd");
    settings_.frontDoor = true;
    settings_.raPath = dir_ / "ra\\";
    settings_.frodoPath = dir_ / "fd";
    settings_.frodoLog = dir_ / "fd/fd.log";
  }

  void WriteLastCalls(const std::string& bytes) {
    WriteFile(dir_ / "ra/LASTCALL.BBS", bytes);
  }
  void AllOn() { settings_.fdHis = settings_.fdLog = settings_.fdLast = true; }
  // Builds a new LastCallsOfRun for each call, so a test that rewrites LASTCALL.BBS between steps
  // cannot be given a record held from an earlier one.
  void Step() {
    LastCallsOfRun lastcalls(settings_, console_);
    FrontDoorStep(settings_, context_, lastcalls);
  }
  bool Exists(const char* name) { return FileExists(dir_ / name); }

  TempDir dir_;
  Settings settings_;
  FixedClock clock_{kStandardDate, "09:05:12"};
  CapturedConsole console_;
  // Declared last because it is built from console_, clock_ and dir_, and members are initialised
  // in the order of their declaration.
  RunContext context_{console_, clock_, dir_.path()};
};

TEST_F(FrontDoorStepTest, PassesTheLastCallerToAllThreeFiles) {
  // A hidden record before the last one only lowers the shown-call count.
  WriteLastCalls(CallerBytes("Ann Lee", "Oslo", 4, "20:00", "20:30") +
                 CallerBytes("Sysop", "Here", 900, "20:31", "21:00", 1) +
                 StandardCaller());
  settings_.hideSysop = true;
  AllOn();
  // Twice the 102 bytes of a history record: the new record must start at offset 204, with the
  // filler before it untouched.
  std::string history(204, '\x5A');  // two records of FrontDoor's own
  WriteFile(dir_ / "fd/INBOUND.HIS", history);
  WriteFile(dir_ / "fd/fd.log", "+ 08:00:00 FrontDoor up\r\n");
  Step();
  EXPECT_EQ(ReadFile(dir_ / "fd/INBOUND.HIS"),
            history + StandardHistoryRecord());
  // The existing upper-case file must be the one extended, with no lower-case twin made beside it.
  EXPECT_FALSE(Exists("fd/inbound.his"));
  EXPECT_EQ(ReadFile(dir_ / "fd/fd.log"),
            std::string("+ 08:00:00 FrontDoor up\r\n") + kStandardLogLine);
  EXPECT_EQ(ReadFile(dir_ / "fd/lastcall.fd"), StandardLastCallFd());
  // The step shows its own progress line and nothing else.
  EXPECT_EQ(console_.transcript,
            "{14}          \xC3\xC4{9} Writing Last Caller to FrontDoor "
            "History File\n{14}");
}

TEST_F(FrontDoorStepTest, HiddenLastCallerIsSkippedOnlyWithShowSysopN) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "SHOWSYSOP N" : "SHOWSYSOP Y");
    // Keeps the passes independent: a file left by one would spoil the checks of the next.
    // Removing a missing file is no error.
    std::filesystem::remove(dir_ / "fd/inbound.his");
    std::filesystem::remove(dir_ / "fd/fd.log");
    std::filesystem::remove(dir_ / "fd/lastcall.fd");
    // With the hidden caller last, a step that hides it must write nothing at all rather than fall
    // back to Ann Lee.
    WriteLastCalls(CallerBytes("Ann Lee", "Oslo", 4, "20:00", "20:30") +
                   StandardCaller(1));
    settings_.hideSysop = hide;
    AllOn();
    Step();
    if (hide) {
      EXPECT_FALSE(Exists("fd/inbound.his"));
      EXPECT_FALSE(Exists("fd/fd.log"));
      EXPECT_FALSE(Exists("fd/lastcall.fd"));
    } else {
      EXPECT_EQ(ReadFile(dir_ / "fd/inbound.his"), StandardHistoryRecord());
      EXPECT_EQ(ReadFile(dir_ / "fd/fd.log"), kStandardLogLine);
      std::string fd = StandardLastCallFd();
      // Low byte of the shown-call count, 2 in the fixture. Ann Lee alone counts here, which gives
      // 1 although the record holds the hidden caller's data.
      fd[172] = 1;  // the hidden caller is not a shown call
      EXPECT_EQ(ReadFile(dir_ / "fd/lastcall.fd"), fd);
    }
  }
}

TEST_F(FrontDoorStepTest, EachFileIsOpenedOnlyWhenItsSettingAsks) {
  WriteLastCalls(StandardCaller());
  // The other two outputs are left at the defaults of Settings, which this test relies on being
  // off.
  settings_.fdLog = true;
  Step();
  EXPECT_EQ(ReadFile(dir_ / "fd/fd.log"), kStandardLogLine);
  EXPECT_FALSE(Exists("fd/inbound.his"));
  EXPECT_FALSE(Exists("fd/lastcall.fd"));
}

TEST_F(FrontDoorStepTest,
       EmptyDirectoryOrLogSettingIsFatalBeforeAnythingIsOpened) {
  struct Case {
    std::string Settings::*field;
    const char* line;
  } cases[] = {
      {&Settings::raPath, "Bad file name or number (RAPATH is empty)"},
      {&Settings::frodoPath, "Bad file name or number (FRODOPATH is empty)"},
      {&Settings::frodoLog, "Bad file name or number (FRODOLOG is empty)"},
  };
  WriteLastCalls(StandardCaller());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AllOn();
    const Settings saved = settings_;
    // Blanks alone must count as empty.
    settings_.*c.field = "  ";
    EXPECT_EQ(FatalErrorOf([&] { Step(); }).Line(), c.line);
    settings_ = saved;
    // When only FRODOLOG is empty, the paths of these two files are good, so their absence shows
    // that the settings are checked before the first file is opened.
    EXPECT_FALSE(Exists("fd/inbound.his"));
    EXPECT_FALSE(Exists("fd/lastcall.fd"));
  }
  // A setting the switched-on outputs do not need may stay empty.
  settings_.fdHis = settings_.fdLast = false;
  // fdLog is still on from the last AllOn, so the step has real work to do and needs raPath and
  // frodoLog, but not this directory.
  settings_.frodoPath.clear();
  Step();
  EXPECT_FALSE(Exists("fd/inbound.his"));
}

TEST_F(FrontDoorStepTest, NoRecordInLastCallBbsWritesNothing) {
  AllOn();
  // Missing, empty, and shorter than a whole record (a write cut short).
  for (int length : {-1, 0, 50, 60, 117}) {
    SCOPED_TRACE(length);
    std::filesystem::remove(dir_ / "ra/LASTCALL.BBS");
    // A length of -1 leaves the file missing. 60 and 117 are more than half of the 118-byte
    // record, so a count rounded to the nearest record would wrongly find one.
    if (length >= 0)
      WriteLastCalls(StandardCaller().substr(0, static_cast<size_t>(length)));
    Step();
    EXPECT_FALSE(Exists("fd/inbound.his"));
    EXPECT_FALSE(Exists("fd/fd.log"));
    EXPECT_FALSE(Exists("fd/lastcall.fd"));
  }
}

// Switches on all three outputs but has no USERS line, so a run counts no call and writes no
// graph.
std::string Config(const TempDir& dir) {
  return "RAPATH " + dir / "ra" + "\r\nFRODOPATH " + dir / "fd" +
         "\r\nFRODOLOG " + dir / "fd/fd.log" +
         "\r\nFDHIS Y\r\nFDLOG Y\r\nFDLAST Y\r\n";
}

TEST(FrontDoorRunTest, RunWithoutLastCallerGoesOnToFinished) {
  TempDir dir;
  std::filesystem::create_directory(dir / "ra");
  std::filesystem::create_directory(dir / "fd");
  WriteFile(dir / "kestrel.cfg", Config(dir));
  FixedClock clock(kStandardDate, "09:05:12");
  CapturedConsole console;
  EXPECT_EQ(kestrel::Run("/F", dir.path(), clock, console), 0);
  // RemoteAccess always has a LASTCALL.BBS: the one created is named.
  EXPECT_EQ(console.errors,
            (std::vector<std::string>{
                "Warning: no USERS line in " + dir.path() +
                    "kestrel.cfg, so no call is counted and no graph is "
                    "written",
                "Warning: created an empty " + dir.path() +
                    "ra/lastcall.bbs; is RAPATH right?"}));
  // The progress line is due even though there is no caller to write. text lacks the colour marks,
  // such as {14}, that transcript shows.
  std::string tail = std::string(
                         "          \xC3\xC4 Writing Last Caller to FrontDoor "
                         "History File\n") +
                     "          \xC0\xC4 Finished!\n";
  // Must stop the test on short output: the subtraction below would wrap around and substr would
  // throw.
  ASSERT_GE(console.text.size(), tail.size());
  EXPECT_EQ(console.text.substr(console.text.size() - tail.size()), tail);
  EXPECT_FALSE(FileExists(dir / "fd/inbound.his"));
  EXPECT_FALSE(FileExists(dir / "fd/fd.log"));
  EXPECT_FALSE(FileExists(dir / "fd/lastcall.fd"));
}

// Today's date of the machine as the run sees it: year, month, day.
struct tm Today() {
  std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return local;
}

TEST(FrontDoorProcessTest, TenRunsAtOnceKeepEveryRecordAndLine) {
  constexpr int kRuns = 10;
  TempDir dir;
  std::string kestrel = InstallKestrel(dir.path());
  std::filesystem::create_directory(dir / "ra");
  std::filesystem::create_directory(dir / "fd");
  WriteFile(dir / "kestrel.cfg", Config(dir));  // no USERS line
  WriteFile(
      dir / "ra/lastcall.bbs",
      CallerBytes("Ann Lee", "Oslo", 4, "20:00", "20:30") + StandardCaller());
  // Each run stamps the date it sees into its history record, so the expected bytes are known only
  // if the date is the same before and after the runs.
  struct tm before = Today();

  // The ten runs start at the same moment.
  std::vector<std::string> outputs;
  std::vector<test::TogetherRun> runs;
  for (int i = 0; i < kRuns; ++i) {
    outputs.push_back(dir / ("out" + std::to_string(i)));
    runs.push_back({{"/F"}, outputs.back()});
  }
  for (int code : test::RunTogether(kestrel, runs, dir.path()))
    EXPECT_EQ(code, 0);
  struct tm after = Today();
  if (before.tm_mday != after.tm_mday)
    GTEST_SKIP() << "the date changed during the runs";

  for (const std::string& output : outputs) {
    std::string out = ReadFile(output);
    EXPECT_NE(out.find("No USERS.BBS path defined in config file!\n"),
              std::string::npos);
    EXPECT_NE(out.find(" Finished!\n"), std::string::npos) << out;
  }

  std::string record = StandardHistoryRecord();
  // tm_year counts from 1900 and tm_mon from 0, so June 1994 is held as 94 and 5 and must be
  // written as 1994 and 6.
  PutU16(record, 0, before.tm_year + 1900);
  PutU16(record, 2, before.tm_mon + 1);
  PutU16(record, 4, before.tm_mday);
  std::string history = ReadFile(dir / "fd/inbound.his");
  // A lost append would leave the file short, and mixed writes would break a record below. The ten
  // records are alike, so their order does not matter.
  ASSERT_EQ(history.size(), kRuns * 102u);
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(history.substr(static_cast<size_t>(i) * 102, 102), record)
        << "record " << i + 1;
  }

  std::string log = ReadFile(dir / "fd/fd.log");
  ASSERT_EQ(log.size(), kRuns * 74u);
  // Drops "+ " and the eight characters of the time, the one part that may differ between runs.
  std::string line_rest = std::string(kStandardLogLine).substr(10);
  for (int i = 0; i < kRuns; ++i) {
    std::string line = log.substr(static_cast<size_t>(i) * 74, 74);
    EXPECT_EQ(line.substr(0, 2), "+ ") << line;
    std::string time = line.substr(2, 8);
    // The hour has a blank for a leading 0, as in " 9:05:12". The casts are needed because isdigit
    // is undefined for negative char values, which a misplaced byte such as 0xC0 can be.
    EXPECT_TRUE(
        (time[0] == ' ' || isdigit(static_cast<unsigned char>(time[0]))) &&
        isdigit(static_cast<unsigned char>(time[1])) && time[2] == ':' &&
        isdigit(static_cast<unsigned char>(time[3])) &&
        isdigit(static_cast<unsigned char>(time[4])) && time[5] == ':' &&
        isdigit(static_cast<unsigned char>(time[6])) &&
        isdigit(static_cast<unsigned char>(time[7])))
        << line;
    EXPECT_EQ(line.substr(10), line_rest) << line;
  }

  // 21:05 today, and one shown call besides the standard caller.
  struct tm logon {};
  logon.tm_year = before.tm_year;
  logon.tm_mon = before.tm_mon;
  logon.tm_mday = before.tm_mday;
  logon.tm_hour = 21;
  logon.tm_min = 5;
  std::string fd = StandardLastCallFd();
  // timegm takes the fields as UTC, so no zone offset enters the value: 21:05 is 75900 seconds
  // past midnight, as in 771714300 = 8931 * 86400 + 75900.
  PutU32(fd, 80, static_cast<long long>(timegm(&logon)));
  // The runs rewrite one record in place, so ten of them must leave the same bytes as a single
  // run.
  EXPECT_EQ(ReadFile(dir / "fd/lastcall.fd"), fd);
}

}  // namespace
}  // namespace kestrel::test
