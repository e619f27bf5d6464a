#include "base/codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace kestrel {
namespace {

// A 13-byte record: a word at 0, a long at 2, a length-prefixed text of
// 5 characters at 6, a byte at 12.
constexpr Field<0, 2> kWord;
constexpr Field<2, 4> kLong;
constexpr Field<6, 6> kText;
constexpr Field<12, 1> kByte;
using Record = std::array<uint8_t, 13>;

std::string Bytes(const Record& record) {
  return std::string(record.begin(), record.end());
}

TEST(CodecTest, IntegersAreLittleEndianAndSignedInTwosComplement) {
  Record record{};
  StoreU16(record, kWord, 0xE100);
  StoreI32(record, kLong, -2);
  StoreByte(record, kByte, 0xC8);
  EXPECT_EQ(Bytes(record), std::string("\x00\xE1"
                                       "\xFE\xFF\xFF\xFF",
                                       6) +
                               std::string(6, '\0') + "\xC8");
  EXPECT_EQ(LoadU16(record, kWord), 57600);
  EXPECT_EQ(LoadI16(record, kWord), 57600 - 65536);
  EXPECT_EQ(LoadI32(record, kLong), -2);
  EXPECT_EQ(LoadByte(record, kByte), 0xC8);
  StoreI16(record, kWord, -1);
  StoreI32(record, kLong, 70000);
  EXPECT_EQ(Bytes(record).substr(0, 6), std::string("\xFF\xFF"
                                                    "\x70\x11\x01\x00",
                                                    6));
  EXPECT_EQ(LoadU16(record, kWord), 65535);
}

TEST(CodecTest, LengthPrefixedTextsCountWhatTheyHold) {
  struct Case {
    const char* text;
    std::string bytes;  // of the field as written
  } cases[] = {
      {"", std::string("\x00", 1) + "     "},
      {"ab",
       "\x02"
       "ab   "},
      {"hh:mm",
       "\x05"
       "hh:mm"},
      {"a longer text",
       "\x05"
       "a lon"},  // cut, the length byte counts 5
  };
  for (const Case& c : cases) {
    Record record{};
    StoreLengthPrefixed(record, kText, c.text);
    EXPECT_EQ(Bytes(record).substr(6, 6), c.bytes) << c.text;
    // The bytes outside the field stay untouched.
    EXPECT_EQ(Bytes(record).substr(0, 6) + Bytes(record).substr(12),
              std::string(7, '\0'));
  }
}

TEST(CodecTest, LengthByteChoosesTheCharactersRead) {
  Record record{};
  const std::string field("?ab\0 z", 6);
  std::copy(field.begin(), field.end(), record.begin() + 6);
  struct Case {
    uint8_t length;
    std::string text;
  } cases[] = {
      {0, ""},
      {2, "ab"},
      {4, std::string("ab\0 ", 4)},
      {5, std::string("ab\0 z", 5)},
      {6, std::string("ab\0 z", 5)},  // above the capacity: all of them
      {255, std::string("ab\0 z", 5)},
  };
  for (const Case& c : cases) {
    record[6] = c.length;
    EXPECT_EQ(LoadLengthPrefixed(record, kText), c.text) << int{c.length};
  }
  EXPECT_EQ(LoadText(record, CharactersOf(kText)), std::string("ab\0 z", 5));
}

TEST(CodecTest, FieldsInsideAnEmbeddedRecordAndRecordsInARun) {
  // Three 13-byte records in one piece; the second holds a word at 4 of a
  // record embedded at 2.
  std::array<uint8_t, 39> run{};
  constexpr Field<2, 8> kEmbedded;
  constexpr auto kInner = Within(kEmbedded, Field<4, 2>{});
  static_assert(kInner.offset == 6 && kInner.width == 2);
  StoreU16(RecordAt<13>(run, 1), kInner, 0x1234);
  EXPECT_EQ(run[13 + 6], 0x34);
  EXPECT_EQ(run[13 + 7], 0x12);
  EXPECT_EQ(LoadU16(RecordAt<13>(run, 1), kInner), 0x1234);
  EXPECT_EQ(LoadU16(RecordAt<13>(run, 0), kInner), 0);
}

}  // namespace
}  // namespace kestrel
