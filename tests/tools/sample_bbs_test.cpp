/*
 * Checks the sample board that the demo plays on, from single records up to a whole call. The
 * first tests compare record bytes with hand-written ones, so that later tests can use the same
 * builders as their expected values. The board tests then lay a board in a scratch directory and
 * read its files back after each logon and logoff. A call passes its data through files:
 * EXITINFO.BBS in the node's directory at logon, USERS.BBS and LASTCALL.BBS at logoff. The last
 * two tests run the real programs on such a board and check what they leave there.
 */
#include "sample_bbs.h"

#include <gtest/gtest.h>

#include <string>

#include "base/clock.h"
#include "base/daynumber.h"
#include "base/settings.h"
#include "run/config.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/textfile.h"

namespace kestrel::sample {
namespace {

using test::GetI16;
using test::GetI32;
using test::ReadFile;
using test::TempDir;

// Fills a text field up to its fixed width after the length byte: 15 characters of "Marta
// Lindqvist" and 20 blanks make 35, or 36 bytes with the length.
std::string Blanks(size_t n) { return std::string(n, ' '); }

// The whole record is compared, so handle, city and the last number (1290) must leave no trace:
// outside the name, the hidden bit and the message count, all bytes stay zero.
TEST(SampleRecordsTest, UserRecordOfAHiddenUser) {
  User user{"Marta Lindqvist", "Sysop", "Harbor Point, ME", 412, true, 1290};
  std::string expected(1016, '\0');
  expected.replace(0, 36,
                   "\x0f"
                   "Marta Lindqvist" +
                       Blanks(20));
  // Hidden is one bit of this byte; clearing the flag below must change nothing else in the
  // record.
  expected[435] = '\x08';
  expected[448] = '\x9c';  // 412 = 0x019C
  expected[449] = '\x01';
  EXPECT_EQ(UserRecordBytes(user), expected);
  user.hidden = false;
  expected[435] = '\0';
  EXPECT_EQ(UserRecordBytes(user), expected);
}

// The user record starts at 241, so its message count at 448 lands at 689 (241 + 448). It ends
// before 1257, and the record number follows at 1299 after 42 zero bytes. The number comes from
// the caller, as the user record does not hold it.
TEST(SampleRecordsTest, ExitInfoEmbedsTheUserRecordAndItsNumber) {
  User user{"Tom Okafor", "Modem Tom", "Dayton, OH", 210, false, 388};
  std::string bytes = ExitInfoBytes(3, user);
  ASSERT_EQ(bytes.size(), 2407u);
  EXPECT_EQ(bytes.substr(241, 1016), UserRecordBytes(user));
  EXPECT_EQ(GetI16(bytes, 689), 210);  // MsgsPosted of the copy
  EXPECT_EQ(GetI16(bytes, 1299), 3);   // UserRecord
  EXPECT_EQ(bytes.substr(0, 241), std::string(241, '\0'));
  EXPECT_EQ(bytes.substr(1257, 42), std::string(42, '\0'));
  EXPECT_EQ(bytes.substr(1301), std::string(2407 - 1301, '\0'));
}

TEST(SampleRecordsTest, LastCallRecordWrittenOutByHand) {
  // The parts add up to the 118 bytes checked below: 1 + 36 + 36 + 26 + 2 + 4 + 6 + 6 + 1. The
  // call count therefore sits at offset 101 and the hidden flag at 117, the last byte.
  Call call{2,    "Walt Hennessy", "Old Walt", "Cheyenne, WY", 57600,
            2046, "18:45",         "19:40",    false};
  std::string expected = "\x02";
  expected +=
      "\x0d"
      "Walt Hennessy" +
      Blanks(22);
  expected +=
      "\x08"
      "Old Walt" +
      Blanks(27);
  // The length byte needs a literal of its own: a hex escape takes in every hex digit after it,
  // and the "C" of Cheyenne is one.
  expected +=
      "\x0c"
      "Cheyenne, WY" +
      Blanks(13);
  // The explicit length keeps the zero byte, which would otherwise end the string at once. 57600
  // is above 32767, so these two bytes only hold it as an unsigned number.
  expected += std::string("\x00\xe1", 2);          // 57600 = 0xE100
  expected += std::string("\xfe\x07\x00\x00", 4);  // 2046 = 0x07FE
  expected +=
      "\x05"
      "18:45";
  expected +=
      "\x05"
      "19:40";
  expected += std::string(1, '\0');
  ASSERT_EQ(expected.size(), 118u);
  EXPECT_EQ(LastCallBytes(call), expected);
  call.hidden = true;
  expected[117] = '\x01';
  EXPECT_EQ(LastCallBytes(call), expected);
}

TEST(SampleRecordsTest, DayRecord) {
  // The low byte comes first: 2450484 = 0x256434 gives 34 64 25 00. Messages (36 = 0x24) precede
  // calls (14 = 0x0E).
  EXPECT_EQ(DayRecordBytes({2450484, 36, 14}),
            std::string("\x34\x64\x25\x00\x24\x00\x0e\x00", 8));
}

// The seeded history is a valid kestrel.dat before today: 45 records,
// newest first, with gaps for days without calls, every count within the
// first scale steps of the graphs.
TEST(SampleRecordsTest, SeededHistoryBeforeToday) {
  const int32_t today = 2461397;  // 22 December 2026
  std::vector<Day> days = SeededHistory(today);
  ASSERT_EQ(days.size(), 45u);
  EXPECT_LT(days.front().dayNumber, today);
  EXPECT_GE(days.front().dayNumber, today - 2);
  // Counts the skipped days between the newest record and today: 0 if it is yesterday's, 1 if it
  // is from the day before. The loop adds those between neighbouring records.
  int gaps = today - 1 - days.front().dayNumber;
  for (size_t i = 0; i < days.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(days[i].dayNumber, days[i - 1].dayNumber);
      gaps += days[i - 1].dayNumber - days[i].dayNumber - 1;
    }
    EXPECT_GE(days[i].calls, 3);
    EXPECT_LE(days[i].calls, 15);
    EXPECT_GE(days[i].messages, 6);
    EXPECT_LE(days[i].messages, 37);
  }
  EXPECT_GT(gaps, 0);
  // From yesterday back, 45 recorded days and the skipped ones end at the oldest record; with 3
  // gaps that is today - 48.
  EXPECT_EQ(days.back().dayNumber, today - 45 - gaps);
}

TEST(SampleRecordsTest, TerminalViewKeepsColoursAndDropsTheClearScreen) {
  EXPECT_EQ(TerminalView("\x1b[2J\x1b[0;1;37mA\xdb\xdd\r\n\xc0\xc4\xd9"),
            "\x1b[0;1;"
            "37mA\xe2\x96\x88\xe2\x96\x8c\n\xe2\x94\x94\xe2\x94\x80\xe2\x94\x98"
            "\x1b[0m\n");
  // Text that already ends its line gets the colour reset after the line feed and no second line
  // feed; the text above, without a line end, gets both.
  EXPECT_EQ(TerminalView("line\r\n"), "line\n\x1b[0m");
}

// The laid board: kestrel.cfg with every key pointing into the board, the
// seeded history, the users, an empty LASTCALL.BBS.
TEST(SampleBoardTest, LayBoard) {
  TempDir dir;
  const std::string root = dir.path();
  LayBoard(root, 2461397);

  std::string config = ReadFile(root + "kestrel/kestrel.cfg");
  EXPECT_EQ(config.find("\n"), config.find("\r\n") + 1) << "lines end in CR LF";
  Settings settings;
  // The program's own parser reads the file, so the checks below cover what kestrel would make of
  // it, not just its wording.
  ParseConfiguration(SplitTextLines(config), settings);
  EXPECT_EQ(settings.usersDir, root + "ra/");
  EXPECT_EQ(settings.raPath, root + "ra/");
  EXPECT_EQ(settings.frodoPath, root + "fd/");
  EXPECT_EQ(settings.frodoLog, root + "fd/MAILER.LOG");
  EXPECT_EQ(settings.ansCallFile, root + "bulletins/calls.ans");
  EXPECT_EQ(settings.ascCallFile, root + "bulletins/calls.asc");
  EXPECT_EQ(settings.ansMessFile, root + "bulletins/mess.ans");
  EXPECT_EQ(settings.ascMessFile, root + "bulletins/mess.asc");
  EXPECT_EQ(settings.textFiles, root + "bulletins/");
  EXPECT_EQ(settings.boardName, "The Kestrel's Nest");
  EXPECT_EQ(settings.callGoal, 10);
  EXPECT_EQ(settings.messGoal, 25);
  EXPECT_EQ(settings.callersMode, 3);
  EXPECT_FALSE(settings.callHandles);
  EXPECT_TRUE(settings.hideSysop);
  EXPECT_TRUE(settings.fdHis && settings.fdLog && settings.fdLast);
  EXPECT_EQ(settings.graphColour.foreground, 14);
  EXPECT_EQ(settings.goalColour.foreground, 12);
  // Each key the program knows must start a line of the sample configuration, so a key added to
  // the program alone fails here.
  for (std::string_view key : ConfigurationKeys()) {
    EXPECT_NE(config.find("\n" + std::string(key) + " "), std::string::npos)
        << key;
  }

  std::string history = ReadFile(root + "kestrel/kestrel.dat");
  ASSERT_EQ(history.size(), 360u);
  EXPECT_EQ(history.substr(0, 8), DayRecordBytes(SeededHistory(2461397)[0]));

  std::string users = ReadFile(root + "ra/USERS.BBS");
  ASSERT_EQ(users.size(), SampleUsers().size() * 1016);
  EXPECT_EQ(users.substr(3 * 1016, 1016), UserRecordBytes(SampleUsers()[3]));
  EXPECT_EQ(test::FileSize(root + "ra/LASTCALL.BBS"), 0);
  EXPECT_TRUE(test::FileExists(root + "node1"));
  EXPECT_TRUE(test::FileExists(root + "node2"));
  EXPECT_TRUE(test::FileExists(root + "bulletins"));
}

// A call as the BBS plays it: EXITINFO.BBS at logon, the posted messages
// and the LASTCALL.BBS record at logoff; a second call of the same user
// counts one more in Times.
TEST(SampleBoardTest, LogOnAndLogOff) {
  TempDir dir;
  const std::string root = dir.path();
  LayBoard(root, 2461397);
  const User& tom = SampleUsers()[3];

  LogOn(root, 2, 3);
  std::string exitinfo = ReadFile(root + "node2/EXITINFO.BBS");
  EXPECT_EQ(exitinfo, ExitInfoBytes(3, tom));

  LogOff(root, 2, 3, 2, "07:42", "08:05", 28800);
  std::string users = ReadFile(root + "ra/USERS.BBS");
  // Tom starts with 210 messages and posts 2. The record before his must stay as it was, which
  // shows that the write hits the right offset.
  EXPECT_EQ(GetI16(users, 3 * 1016 + 448), 212);
  EXPECT_EQ(users.substr(2 * 1016, 1016), UserRecordBytes(SampleUsers()[2]));
  // Tom's count of 388 calls goes up by this one to 389.
  Call call{2,   tom.name, tom.handle, tom.city, 28800,
            389, "07:42",  "08:05",    false};
  EXPECT_EQ(ReadFile(root + "ra/LASTCALL.BBS"), LastCallBytes(call));

  LogOn(root, 1, 3);
  // The second logon must take up the 212 stored at the first logoff, not the 210 of the built-in
  // sample user.
  EXPECT_EQ(GetI16(ReadFile(root + "node1/EXITINFO.BBS"), 689), 212);
  LogOff(root, 1, 3, 0, "09:00", "09:05", 0);
  std::string calls = ReadFile(root + "ra/LASTCALL.BBS");
  ASSERT_EQ(calls.size(), 236u);
  // The second record starts at 118, with its call count 101 bytes in.
  EXPECT_EQ(GetI32(calls, 118 + 101), 390);
  EXPECT_EQ(GetI16(ReadFile(root + "ra/USERS.BBS"), 3 * 1016 + 448), 212);
}

// One call of the sample board through the real binary, as the demo plays
// it: the snapshot during the call, the processing run with /L after it,
// then today's plain callers list.
TEST(SampleBoardTest, OneCallThroughTheRealBinary) {
  // The real binary goes by the system date, so the history has to end before the real today and
  // not before a fixed one.
  SystemClock clock;
  const int32_t today = DayNumberOfDateText(clock.Now().dateText);
  TempDir dir;
  const std::string root = dir.path();
  LayBoard(root, today);
  // Read before the runs, since the processing run rewrites kestrel.dat.
  std::string seeded = ReadFile(root + "kestrel/kestrel.dat");
  std::string kestrel = test::InstallKestrel(root + "kestrel/");

  LogOn(root, 1, 3);
  // This run has to come between logon and logoff: it keeps the count of 210, and the run after
  // logoff finds 212 and books the difference of 2.
  auto run = test::RunProcess(kestrel, {"/T", "/N1"}, root + "node1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  LogOff(root, 1, 3, 2, "07:42", "08:05", 28800);
  run = test::RunProcess(kestrel, {"/N1", "/L"}, root + "node1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  run = test::RunProcess(kestrel, {"/B", "/NOBULL", "/CT"}, root + "node1");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // If midnight passes during the runs, the records may carry another date than the one expected
  // below, so the comparisons are skipped.
  if (DayNumberOfDateText(clock.Now().dateText) != today) {
    GTEST_SKIP() << "the date changed during the test";
  }

  // Today's record in front of the seeded days, the oldest one dropped.
  std::string history = ReadFile(root + "kestrel/kestrel.dat");
  ASSERT_EQ(history.size(), 360u);
  EXPECT_EQ(history.substr(0, 8), DayRecordBytes({today, 2, 1}));
  // 352 bytes are 44 records of 8, the seeded days moved back by one place.
  EXPECT_EQ(history.substr(8), seeded.substr(0, 352));
  // The processing run clears the snapshot it has used; only node 1 took one, so the file is four
  // bytes long.
  EXPECT_EQ(ReadFile(root + "kestrel/kestrel.tmp"), std::string(4, '\0'));

  std::string list = ReadFile(root + "bulletins/today.asc");
  EXPECT_NE(
      list.find("\r\n     \xB3 1 \xB3 \xB3Tom Okafor              \xB3 \xB3"
                "28800 \xB3 \xB3"
                "07:42-08:05 \xB3 \xB3"
                "389 \xB3 \r\n"),
      std::string::npos)
      << list;
  std::string log = ReadFile(root + "kestrel/kestrel.log");
  // The search starts at the arrow because the date and time before it vary. The numbers are 2
  // posted, 210 before, 212 after, then today's 2 messages and 1 call.
  EXPECT_NE(
      log.find(" --> Tom Okafor                 2   210   212     2     1\r\n"),
      std::string::npos)
      << log;
}

// kestrel_sample refuses a USER, NODE, POSTED or BAUD that is not a whole
// number, before it touches the board, with its usage and exit code 2.
TEST(SampleBoardTest, ArgumentsThatAreNoNumberAreRefused) {
  TempDir dir;
  const std::string root = dir.path();
  auto laid = test::RunProcess(KESTREL_SAMPLE_BINARY, {"lay", root}, root);
  ASSERT_EQ(laid.exit_code, 0) << laid.err;
  // Taken after the board is laid, so any later difference comes from a refused command.
  const std::string before = test::TreeState(root);
  const std::string usage =
      "usage: kestrel_sample lay ROOT\n"
      "       kestrel_sample logon ROOT NODE USER\n"
      "       kestrel_sample logoff ROOT NODE USER POSTED LOGON LOGOFF BAUD\n"
      "       kestrel_sample show FILE\n"
      "       kestrel_sample utf8 < CP437-TEXT\n"
      "USER is a record number of USERS.BBS counted from 0 (0 to 5).\n";
  // Each case has one bad argument among good ones. "2x" and "2.5" begin with a digit, so reading
  // just the leading number would let them through.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"logon", root, "1", "Tom"}, "USER is not a whole number: \"Tom\""},
      {{"logon", root, "1", "2x"}, "USER is not a whole number: \"2x\""},
      {{"logon", root, "one", "2"}, "NODE is not a whole number: \"one\""},
      {{"logoff", root, "1", "three", "2", "07:42", "08:05", "28800"},
       "USER is not a whole number: \"three\""},
      {{"logoff", root, "1", "3", "2.5", "07:42", "08:05", "28800"},
       "POSTED is not a whole number: \"2.5\""},
      {{"logoff", root, "1", "3", "2", "07:42", "08:05", "fast"},
       "BAUD is not a whole number: \"fast\""},
  };
  for (const auto& c : cases) {
    auto result = test::RunProcess(KESTREL_SAMPLE_BINARY, c.args, root);
    EXPECT_EQ(result.exit_code, 2) << c.message;
    // On Windows the C runtime ends the tool's lines with CR LF.
    std::erase(result.err, '\r');
    EXPECT_EQ(result.err,
              "kestrel_sample: " + std::string(c.message) + "\n" + usage);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(test::TreeState(root), before);
}

}  // namespace
}  // namespace kestrel::sample
