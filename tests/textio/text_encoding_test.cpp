// A kestrel.cfg saved in Unicode: UTF-16 (either byte order) or UTF-8 with
// its mark is read as text in CP437, "?" for what CP437 does not have;
// without a mark the bytes are CP437 as they stand.
#include "textio/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(TextEncodingTest, MarkedTextsBecomeCp437) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    std::string text;
    std::vector<size_t> replaced;
  };
  const Case cases[] = {
      // Notepad's "Unicode": "Café" and a line end.
      {std::string("\xFF\xFE"
                   "C\0a\0f\0\xE9\0\r\0\n\0",
                   14),
       TextEncoding::kUtf16LittleEndian,
       "Caf\x82\r\n",
       {}},
      {std::string("\xFE\xFF\0C\0a\0f\0\xE9", 10),
       TextEncoding::kUtf16BigEndian,
       "Caf\x82",
       {}},
      // A box character and the euro sign, which CP437 does not have.
      {std::string("\xFF\xFE\x00\x25\xAC\x20", 6),
       TextEncoding::kUtf16LittleEndian,
       "\xC4?",
       {1}},
      // A character beyond the first plane is one "?"; so are half a pair
      // and an odd last byte.
      {std::string("\xFF\xFE"
                   "A\0\x3D\xD8\x00\xDE"
                   "B\0\x3D\xD8"
                   "C\0D",
                   15),
       TextEncoding::kUtf16LittleEndian,
       "A?B?C?",
       {1, 3, 5}},
      {"\xEF\xBB\xBF"
       "Caf\xC3\xA9 \xE2\x94\x82",
       TextEncoding::kUtf8,
       "Caf\x82 \xB3",
       {}},
      // A byte that begins no character, an overlong form, the euro sign.
      {"\xEF\xBB\xBF"
       "a\x82"
       "b\xC0\xAF"
       "c\xE2\x82\xAC",
       TextEncoding::kUtf8,
       "a?b??c?",
       {1, 3, 4, 6}},
      // Without a mark the bytes stay, UTF-8 or not.
      {"Caf\xC3\xA9 \x82", TextEncoding::kCp437, "Caf\xC3\xA9 \x82", {}},
      {"\xFF", TextEncoding::kCp437, "\xFF", {}},
      {"", TextEncoding::kCp437, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Cp437Text read = TextInCp437(c.bytes);
    EXPECT_EQ(read.encoding, c.encoding);
    EXPECT_EQ(read.text, c.text);
    EXPECT_EQ(read.replaced, c.replaced);
  }
}

TEST(TextEncodingTest, Utf8BeyondAsciiIsToldFromCp437) {
  EXPECT_TRUE(IsUtf8BeyondAscii("BOARDNAME Caf\xC3\xA9"));
  EXPECT_TRUE(IsUtf8BeyondAscii("\xE2\x94\x82\xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsUtf8BeyondAscii("BOARDNAME Cafe"));
  // CP437 bytes: "é" alone, "──" (a lead byte without its follower).
  EXPECT_FALSE(IsUtf8BeyondAscii("BOARDNAME Caf\x82"));
  EXPECT_FALSE(IsUtf8BeyondAscii("\xC4\xC4"));
  EXPECT_FALSE(IsUtf8BeyondAscii("\xC3"));
}

}  // namespace
}  // namespace kestrel
