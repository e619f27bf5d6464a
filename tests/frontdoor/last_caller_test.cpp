#include "frontdoor/last_caller.h"

#include <gtest/gtest.h>

#include "frontdoor/fixtures.h"

namespace kestrel::test {
namespace {

TEST(CallDurationTest, MinutesAcrossMidnightAndAtLeastOne) {
  struct Case {
    const char* log_on;
    const char* log_off;
    int minutes;
  } cases[] = {
      {"23:50", "00:10", 20},
      {"10:00", "10:45", 45},
      {"10:00", "10:00", 1},
      {"00:00", "23:59", 1439},
      {"23:59", "23:58", 1439},
      {" 9: 5", "09:07", 2},    // blanks and leading zeros read as numbers
      {"ab:cd", "00:30", 30},   // non-numeric characters count as 0
      {"12:00", "xx:xx", 720},  // a LogOff of 0 ran past midnight
  };
  for (const Case& c : cases) {
    LastCallRecord caller =
        CallerRecord(CallerBytes("A", "", 1, c.log_on, c.log_off));
    EXPECT_EQ(CallDuration(caller), c.minutes) << c.log_on << "-" << c.log_off;
  }
}

// Four records: "One", "Two" (hidden), "Three" (Attribute 3, not hidden),
// "Four"; the file cut to each length. Only whole records count: a partial
// record at the end is neither the last caller nor a shown call.
TEST(ReadLastCallerTest, LastRecordAndShownCountByFileLength) {
  std::string four = CallerBytes("One", "", 1, "10:00", "10:05") +
                     CallerBytes("Two", "", 2, "10:00", "10:05", 1) +
                     CallerBytes("Three", "", 3, "10:00", "10:05", 3) +
                     CallerBytes("Four", "", 4, "10:00", "10:05");
  struct Case {
    size_t length;
    const char* last_name;  // nullptr: no last caller
    int64_t shown;
  } cases[] = {
      {0, nullptr, 0},   {1, nullptr, 0},
      {60, nullptr, 0},   // more than half a record is still no record
      {117, nullptr, 0},  // one byte short of a record
      {118, "One", 1},   {235, "One", 1},  // the hidden "Two" cut short
      {295, "Two", 1},                     // 2.5 records
      {353, "Two", 1},    // "Three" one byte short: not counted
      {413, "Three", 2},  // 3.5 records
      {471, "Three", 2}, {472, "Four", 3},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "lastcall.bbs", four.substr(0, c.length));
    std::optional<LastCaller> last = ReadLastCaller(dir / "lastcall.bbs");
    if (c.last_name == nullptr) {
      EXPECT_FALSE(last.has_value()) << c.length;
      continue;
    }
    ASSERT_TRUE(last.has_value()) << c.length;
    EXPECT_EQ(last->record.Name(), c.last_name) << c.length;
    EXPECT_EQ(last->shownCalls, c.shown) << c.length;
  }
}

TEST(ReadLastCallerTest, LastCallerIsTheLastWholeRecordAsStored) {
  TempDir dir;
  const std::string whole = StandardCaller();
  const std::string cut = CallerBytes("Cut Short", "Oslo", 9, "22:00", "22:30");
  WriteFile(dir / "lastcall.bbs", whole + cut.substr(0, 110));
  std::optional<LastCaller> last = ReadLastCaller(dir / "lastcall.bbs");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(std::string(last->record.bytes.begin(), last->record.bytes.end()),
            whole);
  EXPECT_EQ(last->shownCalls, 1);
}

TEST(ReadLastCallerTest, MissingFileIsCreatedEmptyAndHoldsNoCaller) {
  TempDir dir;
  EXPECT_FALSE(ReadLastCaller(dir / "lastcall.bbs").has_value());
  EXPECT_EQ(FileSize(dir / "lastcall.bbs"), 0);
}

TEST(ReadLastCallerTest, CountsEveryRecordAcrossReadPieces) {
  // 1200 records: every 7th hidden (171) and records 555, 556 and 1110,
  // which lie at the edges of the pieces the file is read in.
  std::string file;
  for (int k = 1; k <= 1200; ++k) {
    bool hidden = k % 7 == 0 || k == 555 || k == 556 || k == 1110;
    file += CallerBytes("Caller " + std::to_string(k), "", k, "10:00", "10:05",
                        hidden ? 1 : 0);
  }
  TempDir dir;
  WriteFile(dir / "lastcall.bbs", file);
  std::optional<LastCaller> last = ReadLastCaller(dir / "lastcall.bbs");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->shownCalls, 1200 - 174);
  EXPECT_EQ(last->record.Name(), "Caller 1200");
}

}  // namespace
}  // namespace kestrel::test
