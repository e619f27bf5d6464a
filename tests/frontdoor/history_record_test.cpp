/*
 * Checks how a LASTCALL.BBS record becomes a 102-byte history record, and where that record lands
 * in INBOUND.HIS. MakeHistoryRecord is compared with bytes written out by hand, and its result is
 * then passed to AppendHistoryRecord on files of different lengths.
 */
#include "frontdoor/history_record.h"

#include <gtest/gtest.h>

#include "frontdoor/fixtures.h"
#include "textio/fatal.h"

namespace kestrel::test {
namespace {

std::string Bytes(const HistoryRecord& record) {
  return std::string(record.begin(), record.end());
}

// The length byte 0x1E is 30: three bytes of arrow and 27 of the 28 name characters.
TEST(HistoryRecordTest, LongNameIsCutTo27BehindTheArrow) {
  std::string expected = StandardHistoryRecord();
  ASSERT_EQ(expected.size(), 102u);
  EXPECT_EQ(
      Bytes(MakeHistoryRecord(CallerRecord(StandardCaller()), kStandardDate)),
      expected);
}

// Both length bytes stay at full width because the blanks count as text: 3 + 5 + 22 is 30 (0x1E)
// and 4 + 34 is 38 (0x26).
TEST(HistoryRecordTest, ShortNameAndCityAreFilledWithBlanks) {
  // 4 February 1997, 23:50 to 00:10 (20 minutes); a 5-character name.
  // clang-format off
  std::string expected =
      std::string("\xCD\x07" "\x02\x00" "\x04\x00" "\x17\x00" "\x32\x00", 10) +
      Zeros(10) +
      "\x1E" "\xC3\xC4\xAF" "Ann L" + Blanks(22) +
      "\x26" "Oslo" + Blanks(34) +
      Zeros(10) +
      std::string("\x14\x00", 2);
  // clang-format on
  ASSERT_EQ(expected.size(), 102u);
  LastCallRecord caller =
      CallerRecord(CallerBytes("Ann L", "Oslo", 3, "23:50", "00:10"));
  EXPECT_EQ(Bytes(MakeHistoryRecord(caller, "02-04-1997")), expected);
}

// Unlike the log line, which turns control characters into blanks, the history record keeps them.
TEST(HistoryRecordTest, NameAndCityBytesAreCopiedUnchanged) {
  LastCallRecord caller = CallerRecord(
      CallerBytes("A\r\n\x1A\x1B", "\x1B[2J", 3, "10:00", "10:00"));
  // Name and city take 31 + 39 = 70 bytes from offset 20 on.
  std::string bytes = Bytes(MakeHistoryRecord(caller, "02-04-1997"));
  // clang-format off
  EXPECT_EQ(bytes.substr(20, 70),
            "\x1E" "\xC3\xC4\xAF" "A\r\n\x1A\x1B" + Blanks(22) +
            "\x26" "\x1B[2J" + Blanks(34));
  // clang-format on
}

// The offset is the length rounded down to whole records, never to the nearest: 305 is one byte
// short of three records and still gives 204.
TEST(AppendHistoryRecordTest, WritesTheRecordAfterTheLastOne) {
  struct Case {
    size_t length;  // of the existing file
    size_t offset;  // where the record goes
  } cases[] = {
      {0, 0},
      {204, 204},  // record 3
      // An append cut short is written over: never a gap of zeros.
      {1, 0},
      {101, 0},
      {150, 102},
      {160, 102},
      {305, 204},
  };
  HistoryRecord record =
      MakeHistoryRecord(CallerRecord(StandardCaller()), kStandardDate);
  for (const Case& c : cases) {
    TempDir dir;
    std::string before(c.length, '\x5A');
    WriteFile(dir / "inbound.his", before);
    AppendHistoryRecord(dir / "inbound.his", record);
    // A cut-off piece is shorter than a record, so the new one covers it completely.
    EXPECT_EQ(ReadFile(dir / "inbound.his"),
              before.substr(0, c.offset) + StandardHistoryRecord())
        << c.length;
  }
}

TEST(AppendHistoryRecordTest, MissingFileIsCreatedAndAMissingDirectoryIsFatal) {
  TempDir dir;
  HistoryRecord record =
      MakeHistoryRecord(CallerRecord(StandardCaller()), kStandardDate);
  AppendHistoryRecord(dir / "inbound.his", record);
  EXPECT_EQ(ReadFile(dir / "inbound.his"), StandardHistoryRecord());
  // Only the file itself is created; a missing directory is not.
  EXPECT_EQ(FatalMessageOf([&] {
              AppendHistoryRecord(dir / "nowhere/inbound.his", record);
            }),
            kPathNotFound);
}

}  // namespace
}  // namespace kestrel::test
