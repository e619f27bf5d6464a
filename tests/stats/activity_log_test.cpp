/*
 * Checks the text of kestrel.log byte for byte, from its parts up to whole runs. The date and the
 * single call line are compared as strings first; then ProcessingRun builds lines from user, day
 * and snapshot records, and AppendCallLine is tried on logs with different contents. The tests
 * that write files each work in their own temporary directory.
 */
#include "stats/activity_log.h"

#include <gtest/gtest.h>

#include "base/daynumber.h"
#include "stats/processing.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using namespace std::string_literals;
using test::DayBytes;
using test::SnapshotBytes;
using test::UserBytes;

const std::string kHeaders =
    "   Date\xBF    Time\xBF         Name\xBF            Posted\xBF Temp\xBF "
    "User\xBF Post\xBF Call\xBF\r\n"
    "       \xB3        \xB3             \xB3                  \xB3     \xB3   "
    "  \xB3     \xB3     \xB3\r\n";

// The month gets a leading zero only when the day has two digits, and the day never gets one: 15
// March is 03/15/94, but 5 March is 3/5/94. CallLine pads the shorter texts to eight places.
TEST(ActivityLogTest, DateTexts) {
  struct Case {
    int16_t day, month, year;
    const char* text;
  } cases[] = {
      {15, 10, 1994, "10/15/94"}, {15, 3, 1994, "03/15/94"},
      {5, 3, 1994, "3/5/94"},     {5, 12, 1994, "12/5/94"},
      {5, 1, 1995, "1/5/95"},     {1, 1, 2000, "1/1/00"},
      {29, 2, 2008, "02/29/08"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogDateText(DayNumberOf(c.day, c.month, c.year)), c.text);
  }
}

TEST(ActivityLogTest, WideNumbersOverflowAndControlBytesOfTheNameAreBlanked) {
  CallLogEntry entry;
  entry.dayNumber = DayNumberOf(5, 3, 1994);
  // A name that tries to end the line, forge a new one and clear the
  // screen; its zero byte stays.
  entry.name = "Eve\r\n03/05/94 \x1b[2J\x1a\0x"s + std::string(16, ' ');
  entry.messagesThisCall = 123;
  // A number too wide for its column is printed in full after a %, which pushes the rest of the
  // line to the right: -32768 needs six places, while 32767 below just fits in five.
  entry.msgsAtSnapshot = -32768;
  entry.msgsPosted = -5;
  entry.today = {entry.dayNumber, 32767, 0};
  EXPECT_EQ(
      CallLine(entry, "23:59:59"),
      "3/5/94   23:59:59 --> Eve  03/05/94  [2J \0x     %123 %-32768    -5 32767     0"s);
}

// The two calls of the example, processed through the whole run.
TEST(ActivityLogTest, ExampleLinesByteForByte) {
  test::TempDir dir;
  test::CapturedConsole console;
  test::FixedClock clock("03-15-1994", "21:05:09");
  Settings settings;
  settings.usersDir = dir.path();
  settings.nodeNumber = 1;
  settings.logCall = true;

  test::WriteFile(dir / "users.bbs",
                  UserBytes("Sysop", 0, 57) + UserBytes("Night Owl", 0, 143));
  test::WriteFile(dir / "kestrel.dat",
                  DayBytes(DayNumberOf(15, 3, 1994), 12, 9));
  test::WriteFile(dir / "kestrel.tmp", SnapshotBytes(0, 0));
  ASSERT_TRUE(ProcessingRun(settings, RunContext(console, clock, dir.path())));

  clock.Set("12-05-1994", "08:41:17");
  test::WriteFile(dir / "kestrel.dat",
                  DayBytes(DayNumberOf(5, 12, 1994), 12, 9));
  // Record 1 is Night Owl, whose total is now 143, so 143 - 140 = 3 messages were posted; the day
  // goes from 12 to 12 + 3 = 15 posts and from 9 to 10 calls. The lost carrier above left its 12
  // and 9 alone.
  test::WriteFile(dir / "kestrel.tmp", SnapshotBytes(1, 140));
  ASSERT_TRUE(ProcessingRun(settings, RunContext(console, clock, dir.path())));

  EXPECT_EQ(test::ReadFile(dir / "kestrel.log"),
            kHeaders +
                "03/15/94 21:05:09 --> Lost Carrier               0     0    "
                "57    12     9\r\n"
                "12/5/94  08:41:17 --> Night Owl                  3   140   "
                "143    15    10\r\n");
}

TEST(ActivityLogTest, AppendsFromTheCtrlZAndWritesHeadersOnlyIntoAnEmptyFile) {
  const std::string line =
      "2/4/97   09:05:00 --> Night Owl                  3   140   143    15    "
      "10\r\n";
  struct Case {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"new file", "", kHeaders + line},
      {"Ctrl-Z among the last 128 bytes", kHeaders + "old\r\n\x1A junk"s,
       kHeaders + "old\r\n" + line},
      // One byte long, so not empty: the line overwrites the Ctrl-Z.
      {"only a Ctrl-Z", "\x1A", line},
      {"no line end at the end", "old", "old" + line},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    // An empty text here means no log at all, so the first case also covers creating the file.
    if (!c.before.empty()) test::WriteFile(dir / "kestrel.log", c.before);
    CallLogEntry entry;
    entry.dayNumber = DayNumberOf(4, 2, 1997);
    // The name is 35 characters long, of which the line shows 26.
    entry.name = "Night Owl" + std::string(26, ' ');
    entry.messagesThisCall = 3;
    entry.msgsAtSnapshot = 140;
    entry.msgsPosted = 143;
    entry.today = {entry.dayNumber, 15, 10};
    AppendCallLine(dir.path(), "09:05:00", entry);
    EXPECT_EQ(test::ReadFile(dir / "kestrel.log"), c.after) << c.what;
  }
}

}  // namespace
}  // namespace kestrel
