/*
 * Runs ProcessingRun on hand-built files in a temporary directory and compares, byte for byte,
 * what it leaves in kestrel.dat and kestrel.tmp. Each test puts down users and a snapshot, and the
 * run takes the posts made since the snapshot from the user's present count, adds them with one
 * call to today's day record, then blanks the node's snapshot. The fixture shares one directory,
 * settings object, console and clock among its helpers, so files must be written, and the date or
 * a fault set, before Process is called. Expected histories are built from 8-byte day records, 45
 * to a file, newest run first.
 */
#include "stats/processing.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/daynumber.h"
#include "platform/file_system.h"
#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/fatal.h"

namespace kestrel {
namespace {

using namespace std::string_literals;
using test::DayBytes;
using test::kEmptyDay;
using test::SnapshotBytes;
using test::UserBytes;

constexpr long long k04Feb1997 = 2450484;  // the fixture clock's date

std::string Repeat(const std::string& bytes, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += bytes;
  return out;
}

// The program directory doubles as the USERS directory.
class ProcessingRunTest : public ::testing::Test {
 protected:
  // Runs even after a failed ASSERT, so a fault set with TEST_FailNth cannot carry over into the
  // next test.
  void TearDown() override { fs::TEST_ResetFaults(); }

  // Sets usersDir and nodeNumber anew on each call, so a test that needs another users directory
  // has to build its own RunContext. Other settings, such as logCall, are kept. False means the
  // run ended without a result, as it does on an empty snapshot file.
  bool Process(float node = 1) {
    settings_.usersDir = dir_.path();
    settings_.nodeNumber = node;
    RunContext context{console_, clock_, dir_.path()};
    return ProcessingRun(settings_, context).has_value();
  }
  // The fatal error a run ends with, or an empty message.
  FatalError ProcessFatal(float node = 1) {
    return test::FatalErrorOf([&] { Process(node); });
  }
  void SetDate(long long day_number) {
    Date d = DateOfDayNumber(static_cast<int32_t>(day_number));
    char text[32];
    // Month first, as in the fixture's 02-04-1997 for 4 February.
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
    clock_.Set(text, "12:00:00");
  }
  std::string Path(const char* name) const { return dir_ / name; }
  std::string Dat() const { return test::ReadFile(Path("kestrel.dat")); }
  std::string Tmp() const { return test::ReadFile(Path("kestrel.tmp")); }

  test::TempDir dir_;
  Settings settings_;
  test::CapturedConsole console_;
  test::FixedClock clock_;  // 02-04-1997
};

TEST_F(ProcessingRunTest,
       FirstRunEverWritesTheWholeHistoryAndClearsTheSnapshot) {
  std::string users;
  // The fillers hold counts 100 to 104, so picking a neighbouring record would give a far larger
  // difference than the expected 14 - 10 = 4.
  for (int i = 0; i < 5; ++i) users += UserBytes("User", 0, 100 + i);
  users += UserBytes("Night Owl", 0, 14);  // record 6, UserRecord 5
  test::WriteFile(Path("users.bbs"), users);
  test::WriteFile(Path("kestrel.tmp"),
                  SnapshotBytes(5, 10) + "\x11\x22\x33\x44"s);

  EXPECT_TRUE(Process());
  EXPECT_EQ(Dat(), DayBytes(k04Feb1997, 4, 1) + Repeat(kEmptyDay, 44));
  // Only the first 4 bytes of the node's 8-byte record are the snapshot; the other 4 must come
  // through unchanged.
  EXPECT_EQ(Tmp(), std::string(4, '\0') + "\x11\x22\x33\x44"s);
  EXPECT_EQ(test::ReadFile(Path("users.bbs")), users);
  EXPECT_FALSE(test::FileExists(Path("kestrel.log")));  // no /L
  EXPECT_EQ(console_.transcript,
            "{14}          \xC3\xC4{9} Processing Data\n{14}");
}

TEST_F(ProcessingRunTest, MessagesAndCallsOfOneCall) {
  // Counts are signed 16-bit values: 0x8001 reads as -32767, so the difference from 32766 is
  // negative and gives 0, while 32767 - (-32768) = 65535 is cut to 32767. Bit 8 of attribute2
  // together with hide_sysop drops the call but not the messages; 0xF7 sets the other bits and
  // still counts.
  struct Case {
    const char* what;
    int at_snapshot, posted, attribute2;
    bool hide_sysop;
    int messages, calls;
  } cases[] = {
      {"posted 4", 10, 14, 0, false, 4, 1},
      {"posted none", 14, 14, 0, false, 0, 1},
      {"count went down", 14, 10, 0, false, 0, 1},
      {"count passed 32767 and reads negative", 32766, 0x8001, 0, false, 0, 1},
      {"difference of 65535 stops at 32767", 0x8000, 32767, 0, false, 32767, 1},
      {"hidden user, SHOWSYSOP N", 10, 13, 8, true, 3, 0},
      {"hidden user, SHOWSYSOP Y", 10, 13, 8, false, 3, 1},
      {"every bit but the hidden one", 10, 13, 0xF7, true, 3, 1},
  };
  for (const Case& c : cases) {
    // A fresh directory per case: in a shared one, today's record would add up the counts of the
    // cases before.
    test::TempDir dir;
    test::WriteFile(
        dir / "users.bbs",
        UserBytes("Sysop", 0, 0) + UserBytes("Caller", c.attribute2, c.posted));
    test::WriteFile(dir / "kestrel.tmp", SnapshotBytes(1, c.at_snapshot));
    Settings settings;
    settings.usersDir = dir.path();
    settings.nodeNumber = 1;
    settings.hideSysop = c.hide_sysop;
    RunContext context{console_, clock_, dir.path()};
    ASSERT_TRUE(ProcessingRun(settings, context));
    EXPECT_EQ(test::ReadFile(dir / "kestrel.dat"),
              DayBytes(k04Feb1997, c.messages, c.calls) + Repeat(kEmptyDay, 44))
        << c.what;
  }
}

TEST_F(ProcessingRunTest,
       LostCarrierCountsNothingButANewDayStillGetsItsRecord) {
  // A blank snapshot has the same bytes as UserRecord 0 with count 0, so counting it would credit
  // Sysop's 57 posts to today.
  test::WriteFile(Path("users.bbs"), UserBytes("Sysop", 0, 57));
  std::string history = DayBytes(k04Feb1997 - 1, 6, 2) + Repeat(kEmptyDay, 44);
  test::WriteFile(Path("kestrel.dat"), history);
  // Node 2's record lies past the end of the 4-byte file: empty snapshot.
  test::WriteFile(Path("kestrel.tmp"), SnapshotBytes(3, 9));
  EXPECT_TRUE(Process(2));
  EXPECT_EQ(Dat(), DayBytes(k04Feb1997, 0, 0) + history.substr(0, 44 * 8));
  // Node 2's record starts at byte 8, so clearing it grows the file from 4 to 12 bytes: node 1's
  // snapshot, a gap of 4 zeros and 4 zeros for node 2.
  EXPECT_EQ(Tmp(), SnapshotBytes(3, 9) + std::string(8, '\0'));
}

TEST_F(ProcessingRunTest, TodayAlreadyHeldIsUpdatedInPlace) {
  test::WriteFile(Path("users.bbs"),
                  UserBytes("Sysop", 0, 0) + UserBytes("Owl", 0, 20));
  test::WriteFile(Path("kestrel.tmp"), SnapshotBytes(1, 18));
  // Clock set back: today is held in record 7. A 46th record is never read
  // nor written.
  std::string before;
  // Record k holds the day 7 - k days after today, so k = 7 is today itself with 7 messages and
  // 107 calls.
  for (int k = 1; k <= 45; ++k)
    before += DayBytes(k04Feb1997 + 7 - k, k, 100 + k);
  before += DayBytes(k04Feb1997, 1000, 1000);
  test::WriteFile(Path("kestrel.dat"), before);
  EXPECT_TRUE(Process());
  std::string expected = before;
  // Record 7 starts at byte 48; it gains 20 - 18 = 2 messages and one call, and no record changes
  // place.
  expected.replace(6 * 8, 8, DayBytes(k04Feb1997, 7 + 2, 107 + 1));
  EXPECT_EQ(Dat(), expected);
}

TEST_F(ProcessingRunTest, ADayNotHeldMovesEveryRecordDownAndDropsRecord45) {
  test::WriteFile(Path("users.bbs"),
                  UserBytes("Sysop", 0, 0) + UserBytes("Owl", 0, 20));
  test::WriteFile(Path("kestrel.tmp"), SnapshotBytes(1, 18));
  // Records hold later days than today (the clock was set back past them):
  // today still goes in front.
  std::string records;
  // The days run from 99 down to 55 days ahead, so none matches today.
  for (int k = 1; k <= 45; ++k) records += DayBytes(k04Feb1997 + 100 - k, k, k);
  std::string extra = DayBytes(1, 2, 3);
  test::WriteFile(Path("kestrel.dat"), records + extra);
  EXPECT_TRUE(Process());
  // The old record 45 falls out, while the bytes beyond the 45 records stay where they were.
  EXPECT_EQ(Dat(),
            DayBytes(k04Feb1997, 2, 1) + records.substr(0, 44 * 8) + extra);
}

TEST_F(ProcessingRunTest, FortySixDaysInARow) {
  test::WriteFile(Path("users.bbs"),
                  UserBytes("Sysop", 0, 0) + UserBytes("Owl", 0, 5));
  const long long first = 2450449;  // 31 December 1996
  for (long long day = first; day < first + 46; ++day) {
    SetDate(day);
    // Each run blanks the snapshot, so it is written again for the next day; without it the later
    // days would count nothing. The user's count stays at 5, which gives 5 - 4 = 1 message a day.
    test::WriteFile(Path("kestrel.tmp"), SnapshotBytes(1, 4));
    ASSERT_TRUE(Process());
  }
  std::string expected;
  // Stops before the first day: 46 days went in, 45 records fit, and 31 December is the one pushed
  // out.
  for (long long day = first + 45; day > first; --day)
    expected += DayBytes(day, 1, 1);
  EXPECT_EQ(Dat(), expected);
}

TEST_F(ProcessingRunTest, ShortHistoryReadsAsEmptyRecords) {
  test::WriteFile(Path("users.bbs"),
                  UserBytes("Sysop", 0, 0) + UserBytes("Owl", 0, 5));
  test::WriteFile(Path("kestrel.tmp"), SnapshotBytes(1, 4));
  // One and a half records: today is not found, the records move down.
  std::string before = DayBytes(k04Feb1997 - 3, 8, 9) + "\x01\x02\x03\x04"s;
  test::WriteFile(Path("kestrel.dat"), before);
  EXPECT_TRUE(Process());
  // The half record is filled up with zeros to 8 bytes and moves down like a whole one; 3 records
  // and 42 empty ones make 45.
  EXPECT_EQ(Dat(), DayBytes(k04Feb1997, 1, 1) + DayBytes(k04Feb1997 - 3, 8, 9) +
                       "\x01\x02\x03\x04\0\0\0\0"s + Repeat(kEmptyDay, 42));
}

TEST_F(ProcessingRunTest, DayCountsStopAt32767) {
  test::WriteFile(Path("users.bbs"),
                  UserBytes("Sysop", 0, 0) + UserBytes("Owl", 0, 104));
  test::WriteFile(Path("kestrel.tmp"), SnapshotBytes(1, 100));
  // 32765 + 4 messages would be 32769 and 32767 + 1 calls 32768; both stop at 32767 instead of
  // turning negative.
  test::WriteFile(Path("kestrel.dat"),
                  DayBytes(k04Feb1997, 32765, 32767) + Repeat(kEmptyDay, 44));
  EXPECT_TRUE(Process());
  EXPECT_EQ(Dat(), DayBytes(k04Feb1997, 32767, 32767) + Repeat(kEmptyDay, 44));
}

TEST_F(ProcessingRunTest, EmptySnapshotFileIsReportedAndNothingIsCounted) {
  // Logging is on, so the missing kestrel.log below comes from the early end of the run and not
  // from the setting.
  settings_.logCall = true;
  EXPECT_FALSE(Process());
  EXPECT_EQ(console_.transcript,
            "{14}          \xC3\xC4{9} Processing Data\n{14}"
            "{CLS}{14}          \xC3\xC4{28}\a\a\a\a\a"
            " Please create the .TMP file first by running with a '/T'\n{14}");
  // The opens created the files; kestrel.dat stays empty until next time.
  EXPECT_EQ(test::FileSize(Path("kestrel.tmp")), 0);
  EXPECT_EQ(test::FileSize(Path("kestrel.dat")), 0);
  EXPECT_EQ(test::FileSize(Path("users.bbs")), 0);
  EXPECT_FALSE(test::FileExists(Path("kestrel.log")));
}

// kestrel.dat is opened (and created) first, USERS.BBS second, kestrel.tmp
// last: a missing USERS directory ends the run between the two.
TEST_F(ProcessingRunTest, OpensTheHistoryThenTheUsersThenTheSnapshots) {
  // Process would set usersDir back to the program directory, so the run is started by hand here.
  settings_.usersDir = dir_ / "nowhere/";
  settings_.nodeNumber = 1;
  RunContext context{console_, clock_, dir_.path()};
  FatalError error =
      test::FatalErrorOf([&] { ProcessingRun(settings_, context); });
  EXPECT_EQ(error.message(), kPathNotFound);
  EXPECT_EQ(error.concern(), dir_ / "nowhere/users.bbs");
  EXPECT_EQ(test::FileSize(Path("kestrel.dat")), 0);
  EXPECT_FALSE(test::FileExists(Path("kestrel.tmp")));
}

TEST_F(ProcessingRunTest,
       RecordNumbersThatDoNotFitAreFatalAndLeaveTheSnapshotFilled) {
  settings_.logCall = true;
  test::WriteFile(Path("users.bbs"), UserBytes("Sysop", 0, 3));
  // The record number is UserRecord + 1 in 16 bits: 0xFFFF reads as -1 and gives record 0, and
  // 32767 wraps to -32768. The last case has a valid user, but a node number too large for a
  // record number.
  struct Case {
    int user_record;
    float node;
    std::string concern;
  } cases[] = {
      {0xFFFF, 1, Path("users.bbs") + " record 0 for UserRecord -1"},
      {32767, 1, Path("users.bbs") + " record -32768 for UserRecord 32767"},
      {1, 4e9f, Path("kestrel.tmp") + " record of node 4E+09"},
  };
  for (const Case& c : cases) {
    std::string tmp = SnapshotBytes(c.user_record, 2);
    test::WriteFile(Path("kestrel.tmp"), tmp);
    FatalError error = ProcessFatal(c.node);
    EXPECT_EQ(error.message(), kBadRecordNumber) << c.concern;
    EXPECT_EQ(error.concern(), c.concern);
    EXPECT_EQ(Tmp(), tmp);
    // The first case finds no kestrel.dat and leaves 45 empty records; today's date is not among
    // them, and the later cases keep it so.
    EXPECT_EQ(Dat(), Repeat(kEmptyDay, 45));  // no count went in
    EXPECT_FALSE(test::FileExists(Path("kestrel.log")));
  }
}

TEST_F(ProcessingRunTest,
       FailedWriteAfterANewDayLeavesAWholeHistoryAndTheSnapshot) {
  test::WriteFile(Path("users.bbs"),
                  UserBytes("Sysop", 0, 0) + UserBytes("Owl", 0, 9));
  std::string records;
  for (int k = 1; k <= 45; ++k) records += DayBytes(k04Feb1997 - k, k, k);
  test::WriteFile(Path("kestrel.dat"), records);
  test::WriteFile(Path("kestrel.tmp"), SnapshotBytes(1, 4));
  // The second write of the run fails (the disk is full): the history has
  // moved as a whole, and the call is not forgotten by its node.
  fs::TEST_FailNth(fs::Operation::kWrite, 2, fs::Error::kDiskFull);
  EXPECT_EQ(ProcessFatal().message(), kDiskFull);
  // The first write already carried today's 9 - 4 = 5 messages along with the moved records.
  EXPECT_EQ(Dat(), DayBytes(k04Feb1997, 5, 1) + records.substr(0, 44 * 8));
  // Blanking the snapshot comes after the history is written, so the failed second write leaves it
  // as it was.
  EXPECT_EQ(Tmp(), SnapshotBytes(1, 4));
}

}  // namespace
}  // namespace kestrel
