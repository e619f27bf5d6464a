// Whole runs through the run order: which steps run, in which order, with
// which console lines, for the switch sets and configurations that decide.
#include "run/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "proof/board.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::CapturedConsole;
using test::FileExists;
using test::FixedClock;
using test::TempDir;
using test::WriteFile;

// The captured console writes a colour change as "{n}" into its transcript, so a wrong colour
// fails a comparison just as a wrong word does.
constexpr char kBanner[] = "{15} Kestrel {14} \xBF{8}  Version 1.0\n";

// A progress line sets colour 14 again after its newline and the next one starts by setting it
// too, so two steps in a row show "{14}{14}". The pieces can therefore be joined with + in the
// order of the steps.
std::string Progress(const std::string& text) {
  return "{14}          \xC3\xC4{9}" + text + "\n{14}";
}

const std::string kConfiguration = Progress(" Getting Configuration");
const std::string kFinished = "{14}          \xC0\xC4{11} Finished!\n{7}";
const std::string kNoUsers =
    "{14}          \xC3\xC4 \a\a\a\a\a{28}No USERS.BBS path defined in config "
    "file!\n{14}";
const std::string kSnapshot = Progress(" Placing current data in temp file...");
const std::string kProcessing = Progress(" Processing Data");
const std::string kNoSnapshotFile =
    "{CLS}{14}          \xC3\xC4{28}\a\a\a\a\a"
    " Please create the .TMP file first by running with a '/T'\n{14}";
const std::string kGraphs = Progress(" Writing ANSI Calls-Per-Day Graph") +
                            Progress(" Writing ASCII Calls-Per-Day Graph") +
                            Progress(" Writing ANSI Messages-Per-Day Graph") +
                            Progress(" Writing ASCII Messages-Per-Day Graph");
const std::string kFrontDoor =
    Progress(" Writing Last Caller to FrontDoor History File");
const std::string kToday = Progress(" Writing Today's Callers List");
const std::string kYesterday = Progress(" Writing Yesterday's Callers List");

// The files of a board: all in one temporary directory, which is also the
// current directory (EXITINFO.BBS is read from there: the board's own).
class Board {
 public:
  // kestrel.cfg with every directory and FrontDoor's log in the board, and
  // `extra` lines after them; RemoteAccess's USERS.BBS and LASTCALL.BBS,
  // which a board always has, empty.
  void Configure(const std::string& extra, bool with_users = true) {
    WriteFile(dir / "USERS.BBS", "");
    WriteFile(dir / "LASTCALL.BBS", "");
    std::string cfg;
    if (with_users) cfg += "USERS " + dir.path() + "\r\n";
    cfg += "RAPATH " + dir.path() + "\r\nTEXTFILES " + dir.path() +
           "\r\nFRODOPATH " + dir.path() + "\r\nFRODOLOG " + dir / "fd.log" +
           "\r\nCALLERS 3\r\n" + extra;
    WriteFile(dir / "kestrel.cfg", cfg);
  }
  // The four graph files in the board.
  std::string GraphFiles() const {
    return "ANSCALL " + dir / "calls.ans" + "\r\nASCCALL " + dir / "calls.asc" +
           "\r\nANSMESS " + dir / "mess.ans" + "\r\nASCMESS " +
           dir / "mess.asc" + "\r\n";
  }
  int Run(const std::string& tail) {
    return kestrel::Run(tail, dir.path(), clock, console);
  }

  TempDir dir;
  FixedClock clock{"02-04-1997", "21:05:09"};
  CapturedConsole console;

 private:
  // Must stay below dir: members are built in the order of declaration, so the directory exists
  // when it is entered, and they are destroyed in reverse, so this one goes before the directory
  // does.
  test::InDirectory inBoard_{dir.path()};
};

// Every graph switched off, "NONE" in any case.
const std::string kNoGraphFiles =
    "ANSCALL none\r\nASCCALL NONE\r\nANSMESS None\r\nASCMESS nOnE\r\n";

// The cases are built before any board exists, and each board has its own temporary paths. This
// text marks where the test puts the board's GraphFiles() instead; it is compared by content, as
// config is a std::string.
const char kGraphFiles[] = "<graph files>";

// What a file of the board is after the run: missing, there, or of a size.
constexpr long long kMissing = -1;
// Negative, so it cannot be mistaken for a size. kMissing is compared directly with what FileSize
// returns, while this one needs a branch of its own in the test.
constexpr long long kThere = -2;

struct RunCase {
  const char* what;
  std::string config;  // the lines after the board's directories, or
                       // kGraphFiles for the four graphs in the board
  bool with_users;
  // Written after Configure, so a file laid here replaces the empty one of the same name.
  std::vector<std::pair<const char*, std::string>> lay;  // files laid first
  // Each tail gets a new board, and all tails of a case must give the same steps and files.
  std::vector<const char*> tails;
  std::string steps;  // what the console shows between the banner lines
                      // and " Finished!"
  std::vector<std::pair<const char*, long long>> files;
};

TEST(RunTest, StepsOfEachSwitchSetAndConfiguration) {
  // Node 1's snapshot filled: user record 0 with 3 messages.
  const std::pair<const char*, std::string> snapshot = {
      "kestrel.tmp", test::SnapshotBytes(0, 3)};
  const RunCase cases[] = {
      {"no USERS line skips statistics and graphs but not the rest",
       "FDHIS Y\r\n",
       false,
       {{"LASTCALL.BBS", ""}},
       {"/F"},
       kNoUsers + kFrontDoor,
       {{"kestrel.tmp", kMissing}, {"kestrel.dat", kMissing}}},
      {"today's lists come before yesterday's whatever the order",
       "",
       false,
       {},
       {"/CY /CT"},
       kNoUsers + kToday + kYesterday,
       {}},
      {"/B /NOBULL leaves only FrontDoor and today",
       kNoGraphFiles,
       true,
       {},
       {"/B /NOBULL /F /CT"},
       kFrontDoor + kToday,
       {{"kestrel.dat", kMissing}}},
      {"processing run, then the four graphs",
       kGraphFiles,
       true,
       {snapshot},
       {""},
       kProcessing + kGraphs,
       {{"kestrel.dat", 360},
        {"calls.ans", kThere},
        {"calls.asc", kThere},
        {"mess.ans", kThere},
        {"mess.asc", kThere}}},
      {"a snapshot run writes no graphs",
       kGraphFiles,
       true,
       {{"EXITINFO.BBS", test::ExitInfoBytes(0, 3)}},
       {"/T", "/T /NOBULL", "/t /N2"},
       kSnapshot,
       {{"calls.ans", kMissing}}},
      {"/B still writes the graphs",
       kGraphFiles,
       true,
       {},
       {"/B", "/B /T"},
       kGraphs,
       {{"kestrel.tmp", kMissing}}},
      {"/NOBULL writes no graphs",
       kGraphFiles,
       true,
       {snapshot},
       {"/NOBULL"},
       kProcessing,
       {{"calls.ans", kMissing}}},
      {"/B /NOBULL writes no graphs",
       kGraphFiles,
       true,
       {snapshot},
       {"/B /NOBULL"},
       "",
       {{"calls.ans", kMissing}}},
      {"the first processing run reports the missing snapshot",
       kGraphFiles,
       true,
       {},
       {"/CT"},
       kProcessing + kNoSnapshotFile + kToday,
       {{"kestrel.tmp", 0},
        {"kestrel.dat", 0},
        {"calls.ans", kMissing},
        {"today.ans", kThere}}},
      {"graph settings NONE in any case skip only the graphs",
       kNoGraphFiles,
       true,
       {snapshot},
       {""},
       kProcessing,
       {{"kestrel.dat", 360}, {"none", kMissing}}},
  };
  for (const RunCase& c : cases) {
    for (const char* tail : c.tails) {
      SCOPED_TRACE(std::string(c.what) + ", tail \"" + tail + "\"");
      Board board;
      board.Configure(c.config == kGraphFiles ? board.GraphFiles() : c.config,
                      c.with_users);
      for (const auto& [name, bytes] : c.lay)
        WriteFile(board.dir / name, bytes);
      EXPECT_EQ(board.Run(tail), 0);
      EXPECT_EQ(board.console.transcript,
                kBanner + kConfiguration + c.steps + kFinished);
      // Without USERS every call is lost, which is warned of.
      std::vector<std::string> warnings;
      if (!c.with_users) {
        warnings.push_back("Warning: no USERS line in " +
                           board.dir / "kestrel.cfg" +
                           ", so no call is counted and no graph is written");
      }
      EXPECT_EQ(board.console.errors, warnings);
      for (const auto& [name, size] : c.files) {
        long long actual = test::FileSize(board.dir / name);
        if (size == kThere) {
          EXPECT_GE(actual, 0) << name;
        } else {
          EXPECT_EQ(actual, size) << name;
        }
      }
    }
  }
}

TEST(RunTest, UnknownProgramDirectoryIsAnIllegalFunctionCall) {
  Board board;
  EXPECT_EQ(kestrel::Run("/T", "", board.clock, board.console), 1);
  // The run stops inside the configuration step, before any statistics or list is announced.
  EXPECT_EQ(board.console.transcript, kBanner + kConfiguration);
  ASSERT_EQ(board.console.errors.size(), 1u);
  EXPECT_EQ(board.console.errors[0].rfind("Illegal function call", 0), 0u);
}

TEST(RunTest, FatalErrorEndsTheRunWithoutFinished) {
  Board board;
  board.Configure("GRAPH 12\r\n");
  EXPECT_EQ(board.Run(""), 1);
  EXPECT_EQ(board.console.transcript, kBanner + kConfiguration);
  ASSERT_EQ(board.console.errors.size(), 1u);
  // A colour pair without a comma is the error, and the run adds the line at fault in parentheses.
  EXPECT_EQ(board.console.errors[0], "Illegal function call (GRAPH 12)");
}

// A LASTCALL.BBS that is a directory ends the run at the first step that
// reads it, whichever steps the switches ask for, as today's list alone
// does: no list is written and nothing is passed to FrontDoor. A directory
// on tmpfs is a few bytes long, less than a record, so it once passed for
// a file without callers after the FrontDoor step had read it: the
// RemoteAccess directory is on tmpfs where there is one.
TEST(RunTest, LastCallBbsThatIsADirectoryEndsEveryCombinationOfSteps) {
  Board board;
#ifdef _WIN32
  TempDir ra;
#else
  TempDir ra(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
#endif
  std::filesystem::create_directory(ra / "LASTCALL.BBS");
  board.Configure(kNoGraphFiles + "RAPATH " + ra.path() +
                  "\r\nFDHIS Y\r\nFDLOG Y\r\nFDLAST Y\r\n");
  const struct {
    const char* tail;
    std::string steps;  // up to the step that fails
  } cases[] = {
      {"/B /NOBULL /CT", kToday},
      {"/B /NOBULL /CY", kYesterday},
      {"/B /NOBULL /CT /CY", kToday},
      {"/B /NOBULL /F", kFrontDoor},
      {"/B /NOBULL /F /CT", kFrontDoor},
      {"/B /NOBULL /F /CY", kFrontDoor},
      {"/B /NOBULL /F /CT /CY", kFrontDoor},
  };
  for (const auto& c : cases) {
    board.console = CapturedConsole();
    EXPECT_EQ(board.Run(c.tail), 1) << c.tail;
    EXPECT_EQ(board.console.transcript, kBanner + kConfiguration + c.steps)
        << c.tail;
    EXPECT_EQ(board.console.errors,
              std::vector<std::string>{"Path/File access error (" +
                                       ra / "lastcall.bbs" + ")"})
        << c.tail;
    for (const char* name : {"today.ans", "today.asc", "yest.ans", "yest.asc",
                             "inbound.his", "lastcall.fd", "fd.log"}) {
      EXPECT_FALSE(FileExists(board.dir / name)) << c.tail << ": " << name;
    }
  }
}

TEST(RunTest, NodeNumbersBelowOneAreNodeOneInBothStatisticsRuns) {
  Board board;
  board.Configure(kNoGraphFiles);
  TempDir node_dir;  // the current directory of the runs, with EXITINFO.BBS
  WriteFile(node_dir / "EXITINFO.BBS", test::ExitInfoBytes(1, 140));
  WriteFile(board.dir / "USERS.BBS", test::UserBytes("Sysop", 0, 0) +
                                         test::UserBytes("Night Owl", 0, 142));
  test::InDirectory in_node_dir(node_dir.path());
  for (const char* node : {"/N0", "/N-4", "/N.4"}) {
    std::filesystem::remove(board.dir / "kestrel.tmp");
    std::filesystem::remove(board.dir / "kestrel.dat");
    EXPECT_EQ(board.Run(std::string("/T ") + node), 0) << node;
    EXPECT_EQ(test::ReadFile(board.dir / "kestrel.tmp"),
              test::SnapshotBytes(1, 140))
        << node;
    EXPECT_EQ(board.Run(node), 0) << node;
    EXPECT_EQ(test::ReadFile(board.dir / "kestrel.tmp"), std::string(4, '\0'))
        << node;
    EXPECT_EQ(test::ReadFile(board.dir / "kestrel.dat"),
              test::DayBytes(2450484, 2, 1) + std::string(44 * 8, '\0'))
        << node;
  }
  EXPECT_EQ(board.console.errors, std::vector<std::string>{});
}

// Midnight passes during a full run on a clock that moves on at every
// reading: the run reads it once, as it starts, and every date and time it
// writes is of that moment.
TEST(RunTest, OneMomentThroughoutARunThatCrossesMidnight) {
  TempDir board;
  test::LayBoard(board.path());
  std::filesystem::create_directory(board / "www");
  WriteFile(board / "kestrel.cfg", test::BoardConfiguration(board.path()) +
                                       "WEBPATH " + board.path() + "www\r\n");
  test::TickingClock clock({{"02-04-1997", "23:59:59", 60},
                            {"02-05-1997", "00:00:00", 60},
                            {"02-05-1997", "00:00:01", 60}});
  CapturedConsole console;
  test::InDirectory cwd(board.path());
  ASSERT_EQ(kestrel::Run("/L /F /CT /CY", board.path(), clock, console), 0)
      << console.text;
  EXPECT_EQ(clock.readings(), 1u);

  // The call counted into 4 February, a new day in front.
  EXPECT_EQ(test::ReadFile(board / "kestrel.dat"), test::NewHistory());
  std::string log = test::ReadFile(board / "kestrel.log");
  const std::string log_line =
      "2/4/97   23:59:59 --> Night Owl                  3   140   143     3"
      "     1\r\n";
  ASSERT_GE(log.size(), log_line.size());
  EXPECT_EQ(log.substr(log.size() - log_line.size()), log_line);
  for (const char* name : {"calls.asc", "mess.asc"}) {
    std::string graph = test::ReadFile(board / name);
    const std::string footer =
        std::string(48, ' ') + "Bargraph for 02-04-1997 \xC4\xD9";
    ASSERT_GE(graph.size(), footer.size()) << name;
    EXPECT_EQ(graph.substr(graph.size() - footer.size()), footer) << name;
  }
  // FrontDoor: the history record of 4 February 1997 at the caller's logon
  // 08:30 (29 minutes), the log line at 23:59:59, LASTCALL.FD's logon
  // 1997-02-04 08:30 in seconds since 1970.
  std::string history = test::ReadFile(board / "INBOUND.HIS");
  ASSERT_EQ(history.size(), 306u);
  test::TestHistory expected;
  expected.year = 1997;
  expected.month = 2;
  expected.day = 4;
  expected.hour = 8;
  expected.minute = 30;
  expected.name = "\xC3\xC4\xAFNight Owl";
  expected.city = "Springfield";
  expected.minutes = 29;
  EXPECT_EQ(history.substr(204), test::HistoryRecordBytes(expected));
  EXPECT_EQ(test::ReadFile(board / "frodo.log"),
            "+ 08:00:00 FrontDoor up\r\n"
            "+ 23:59:59  \xC0\xC4User:Night Owl" +
                std::string(18, ' ') + " from Springfield" +
                std::string(9, ' ') + "\r\n");
  EXPECT_EQ(test::GetI32(test::ReadFile(board / "LASTCALL.FD"), 80), 855045000);
  for (const char* name :
       {"calls.json", "mess.json", "today.json", "yest.json"}) {
    EXPECT_NE(test::ReadFile(board / "www/" + std::string(name))
                  .find("\n  \"written\": \"1997-02-04T23:59:59"),
              std::string::npos)
        << name;
  }
}

}  // namespace
}  // namespace kestrel
