#include "frontdoor/lastcall_fd.h"

#include <gtest/gtest.h>

#include "frontdoor/fixtures.h"

namespace kestrel::test {
namespace {

TEST(LogonTimestampTest, SecondsFrom1970InThirtyTwoBits) {
  struct Case {
    const char* date;
    const char* log_on;
    int32_t seconds;
  } cases[] = {
      {"06-15-1994", "21:05", 771714300},  // 8931 days
      {"01-01-1970", "00:00", 0},
      {"02-04-1997", "23:55",
       855100500},  // 9896 days; passed on after midnight
      {"02-04-1997", "xx:yy", 855014400},
      {"01-19-2038", "03:14", 2147483640},
      {"01-20-2038", "00:00", -2147408896},  // past 2^31 - 1 the field wraps
  };
  for (const Case& c : cases) {
    LastCallRecord caller =
        CallerRecord(CallerBytes("A", "", 1, c.log_on, "00:00"));
    EXPECT_EQ(LogonTimestamp(c.date, caller), c.seconds)
        << c.date << " " << c.log_on;
  }
}

LastCaller Caller(const std::string& bytes, int64_t shown) {
  return LastCaller{CallerRecord(bytes), shown};
}

TEST(RewriteLastCallFdTest, MissingFileGetsOneRecordZeroWhereNothingIsSet) {
  TempDir dir;
  // A 33-character name, a City length byte above its capacity, Times 70000,
  // 21:05 to 21:37 on 15 June 1994, 5 shown calls.
  std::string caller =
      CallerBytes("Maximilian Alexander Worthington-", "Dunedin North", 70000,
                  "21:05", "21:37", 0, 200);
  RewriteLastCallFd(dir / "lastcall.fd", Caller(caller, 5), kStandardDate);
  // clang-format off
  std::string expected =
      std::string("\x1E" "Maximilian Alexander Worthingt") +
      // the 25 city bytes the length byte 200 allows, blanks to 40, and
      // the number of them as the length byte
      "\x19" "Dunedin North" + Zeros(12) + Blanks(15) +
      std::string("\x00\x00" "\x70\x11" "\x20\x00" "\x00\x00"
                  "\xFC\x6C\xFF\x2D", 12) +
      Zeros(88) +
      std::string("\x05\x00", 2) +
      Zeros(50);
  // clang-format on
  ASSERT_EQ(expected.size(), 224u);
  EXPECT_EQ(ReadFile(dir / "lastcall.fd"), expected);
}

// The City length byte written counts the characters copied: at most the
// 25 the field of LASTCALL.BBS holds, whatever its own length byte says.
TEST(RewriteLastCallFdTest, CityLengthByteCountsTheCharactersCopied) {
  struct Case {
    int length_byte;    // of City in LASTCALL.BBS, over "Dunedin North"
    std::string field;  // offsets 31 to 71 of LASTCALL.FD
  } cases[] = {
      {0, Zeros(1) + Blanks(40)},
      {3,
       "\x03"
       "Dun" +
           Blanks(37)},
      {13,
       "\x0D"
       "Dunedin North" +
           Blanks(27)},
      {25,
       "\x19"
       "Dunedin North" +
           Zeros(12) + Blanks(15)},
      {26,
       "\x19"
       "Dunedin North" +
           Zeros(12) + Blanks(15)},
      {255,
       "\x19"
       "Dunedin North" +
           Zeros(12) + Blanks(15)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RewriteLastCallFd(dir / "lastcall.fd",
                      Caller(CallerBytes("Ann Lee", "Dunedin North", 12,
                                         "23:50", "00:10", 0, c.length_byte),
                             1),
                      "02-04-1997");
    EXPECT_EQ(ReadFile(dir / "lastcall.fd").substr(31, 41), c.field)
        << c.length_byte;
  }
}

TEST(RewriteLastCallFdTest, KeepsEveryByteItDoesNotSet) {
  // 300 bytes, longer than the record, so the file keeps its length.
  std::string before;
  for (int i = 0; i < 300; ++i) before += static_cast<char>((i * 7 + 3) & 0xFF);
  TempDir dir;
  WriteFile(dir / "LASTCALL.FD", before);
  RewriteLastCallFd(
      dir / "LASTCALL.FD",
      Caller(CallerBytes("Ann Lee", "Oslo", 12, "23:50", "00:10"), 40000),
      "02-04-1997");
  std::string expected = before;
  // The name, the city, 0, Times 12, 20 minutes; 23:50 on 4 February 1997
  // is 855100200 (0x32F7CB28); 40000 shown calls keep their low 16 bits.
  // clang-format off
  expected.replace(0, 78, "\x07" "Ann Lee" + Blanks(23) +
                          "\x04" "Oslo" + Blanks(36) +
                          std::string("\x00\x00" "\x0C\x00" "\x14\x00", 6));
  // clang-format on
  expected.replace(80, 4, "\x28\xCB\xF7\x32");
  expected.replace(172, 2, "\x40\x9C");
  EXPECT_EQ(ReadFile(dir / "LASTCALL.FD"), expected);
}

TEST(RewriteLastCallFdTest, ShortFileIsCompletedToOneRecord) {
  TempDir dir;
  std::string before(100, '\x77');
  WriteFile(dir / "lastcall.fd", before);
  RewriteLastCallFd(
      dir / "lastcall.fd",
      Caller(CallerBytes("Ann Lee", "Oslo", 12, "23:50", "00:10"), 2),
      "02-04-1997");
  // clang-format off
  std::string expected =
      "\x07" "Ann Lee" + Blanks(23) +
      "\x04" "Oslo" + Blanks(36) +
      std::string("\x00\x00" "\x0C\x00" "\x14\x00", 6) +
      "\x77\x77" +
      "\x28\xCB\xF7\x32" +
      std::string(16, '\x77') + Zeros(72) +
      std::string("\x02\x00", 2) +
      Zeros(50);
  // clang-format on
  ASSERT_EQ(expected.size(), 224u);
  EXPECT_EQ(ReadFile(dir / "lastcall.fd"), expected);
}

}  // namespace
}  // namespace kestrel::test
