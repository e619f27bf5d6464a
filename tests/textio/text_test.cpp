/*
 * Checks the text helpers, mostly by tables of input and expected result: numbers read from text
 * and printed back, rounding, trimming, control bytes and the change from CP437 to UTF-8. The
 * helpers are called as plain functions, and no test depends on another. The expected values fix
 * edge cases such as overflow, embedded nulls and malformed numbers.
 */
#include "textio/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrel {
namespace {

// Blanks, tabs and line ends are skipped even between digits, so "2 5" is 25. Reading stops at the
// first character that does not fit, so "12a" is 12 and "x1" is 0. An exponent without digits is
// dropped: "1E+" is 1.
TEST(NumericValueTest, Table) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"9", 9},
      {"10", 10},
      {"99", 99},
      {"1000", 1000},
      {"25", 25},
      {"2 5", 25},
      {"2A", 2},
      {"12.5", 12.5},
      {"=25", 0},
      {"= 25", 0},
      {"12a", 12},
      {"-4", -4},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"-.25", -0.25},
      {"1E2", 100},
      {"1e2", 100},
      {"1D2", 100},
      {"2.5E-1", 0.25},
      {"1E", 1},
      {"1E+", 1},
      {"&H10", 16},
      {"&hff", 255},
      {"&O17", 15},
      {"&H", 0},
      {"\t 3\r\n4", 34},
      {"x1", 0},
      {"&17", 0},
      {"& h1F", 31},
      {"&O9", 0},
      {"&O18", 1},  // an octal number ends at its first 8 or 9
      {"&O7779", 511},
      {"10x5", 10},  // only E or D begins an exponent
      {"1-2", 1},
      {"1F2", 1},
      {"-", 0},
      {".", 0},
      {"32767", 32767},
      {"1 000 000", 1000000},
      {"999999999999999", 999999999999999.0},
      {"-123456789012345678", -123456789012345678.0},
      {"12345678901234567890123", 12345678901234567890123.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
  }
  EXPECT_TRUE(std::isinf(NumericValue("1E999")));
}

// A blank stands where the minus would. Seven digits are kept, so 1234567.5 prints as 1234568, and
// 10000000, which needs eight, takes an exponent.
TEST(SignedNumberTextTest, Table) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {7, " 7"},
      {-12, "-12"},
      {12.5f, " 12.5"},
      {0.5f, " .5"},
      {-0.5f, "-.5"},
      {25, " 25"},
      {100, " 100"},
      {7.5f, " 7.5"},
      {1000000, " 1000000"},
      {0.1f, " .1"},
      {3.141593f, " 3.141593"},
      {-32768, "-32768"},
      {1.0f / 3, " .3333333"},
      {9999999, " 9999999"},
      {-9999999, "-9999999"},
      {10000000, " 1E+07"},
      {12000000, " 1.2E+07"},
      {1234567.5f, " 1234568"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignedNumberText(c.value), c.text) << c.value;
  }
  // NumberText has no blank in front of a positive number.
  EXPECT_EQ(NumberText(25), "25");
  EXPECT_EQ(NumberText(-3), "-3");
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.6), 3);
  // Values no integer can hold have fixed results: NaN gives 0, and too large or too small ones
  // the nearest limit.
  EXPECT_EQ(RoundHalfEven(NAN), 0);
  EXPECT_EQ(RoundHalfEven(INFINITY), INT64_MAX);
  EXPECT_EQ(RoundHalfEven(-1e300), INT64_MIN);
}

TEST(TextTest, UpperCaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("/nobull \x81z\x84"), "/NOBULL \x81Z\x84");
}

TEST(TextTest, TrimRemovesBlanksOnly) {
  // Only spaces go; the tabs stay, and so do the spaces inside them.
  EXPECT_EQ(Trim("  \tC:\\RA \t  "), "\tC:\\RA \t");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
  EXPECT_EQ(Trim("    "), "");
}

TEST(TextTest, BlankControlBytes) {
  // Each control byte here becomes one blank, except the null, the 13th byte, which stays. The
  // length is given because a C string would end there.
  EXPECT_EQ(BlankControlBytes(std::string("a\nb\rc\x1A"
                                          "d\x1B[2Je\0f\a",
                                          13)),
            std::string("a b c d [2Je\0f\a", 13));
}

// Null and DEL are escaped too, but bytes from 0x80 up and the backslash stay as they are.
TEST(TextTest, EscapeControlBytes) {
  EXPECT_EQ(
      EscapeControlBytes(std::string("/bbs/\x1B[2J\0x\x7F\x1F y\xC3\\", 17)),
      "/bbs/\\x1B[2J\\x00x\\x7F\\x1F y\xC3\\");
}

TEST(TextTest, Cp437ToUtf8) {
  struct Case {
    std::string byte;
    std::string utf8;
  } cases[] = {
      {std::string(1, '\0'), std::string(1, '\0')},
      {"\x7F", "\x7F"},
      {"\x80", "\xC3\x87"},      // Ç
      {"\xB3", "\xE2\x94\x82"},  // │
      {"\xC4", "\xE2\x94\x80"},  // ─
      {"\xDB", "\xE2\x96\x88"},  // █
      {"\xDD", "\xE2\x96\x8C"},  // ▌
      {"\xAF", "\xC2\xBB"},      // »
      {"\xFF", "\xC2\xA0"},      // no-break space
      {"\x1B[0m", "\x1B[0m"},    // control bytes stay control bytes
  };
  for (const Case& c : cases) {
    // Cast through unsigned char, so that byte 0x80 is reported as 128 even where char is signed.
    EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8)
        << static_cast<int>(static_cast<unsigned char>(c.byte[0]));
  }
}

}  // namespace
}  // namespace kestrel
