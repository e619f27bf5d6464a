/*
 * Checks the ANSI colour sequence that GraphSequence returns for a foreground and background pair.
 * One table holds whole numbers from 0 to 31, the other numbers that must first be rounded and
 * wrapped into that range. Whole strings are compared, so the order of the codes counts too.
 */
#include "graphs/colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel {
namespace {

struct PairCase {
  float foreground;
  float background;
  const char* sequence;
};

TEST(GraphSequenceTest, PairsGiveTheirSequences) {
  // The foreground's range sets the two codes after the 0: 0-7 give 0;0, 8-15 give 1;1, 16-23 give
  // 5;5 and 24-31 give 1;5. Its remainder by 8 picks the colour in ANSI order, so 28 leaves 4,
  // red, code 31. The background keeps just that remainder: 25 leaves 1, blue, code 44.
  const PairCase cases[] = {
      {14, 1, "\x1b[0;1;1;33;44m"},  {9, 0, "\x1b[0;1;1;34;40m"},
      {28, 7, "\x1b[0;1;5;31;47m"},  {20, 0, "\x1b[0;5;5;31;40m"},
      {0, 0, "\x1b[0;0;0;30;40m"},  // an absent pair: black on black
      {8, 0, "\x1b[0;1;1;30;40m"},  // dark grey
      {3, 6, "\x1b[0;0;0;36;43m"},   {5, 2, "\x1b[0;0;0;35;42m"},
      {7, 12, "\x1b[0;0;0;37;41m"},  // background 12 is background 4
      {15, 31, "\x1b[0;1;1;37;47m"}, {17, 25, "\x1b[0;5;5;34;44m"},
      {31, 16, "\x1b[0;1;5;37;40m"}, {24, 9, "\x1b[0;1;5;30;44m"},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(GraphSequence({c.foreground, c.background}), c.sequence)
        << c.foreground << "," << c.background;
  }
}

// Numbers outside 0-31 or with a fraction: the nearest whole number,
// halves to even, taken modulo 32; anything not finite is 0.
TEST(GraphSequenceTest, OtherNumbersRoundThenWrapIntoTheColours) {
  const float kInf = std::numeric_limits<float>::infinity();
  // Negative numbers wrap upwards: -18 + 32 is 14 and -33 + 64 is 31.
  const PairCase cases[] = {
      {32, 0, "\x1b[0;0;0;30;40m"},
      {33, 0, "\x1b[0;0;0;34;40m"},
      {46, 0, "\x1b[0;1;1;33;40m"},     // 14
      {-1, 0, "\x1b[0;1;5;37;40m"},     // 31
      {-18, 0, "\x1b[0;1;1;33;40m"},    // 14
      {-33, 0, "\x1b[0;1;5;37;40m"},    // 31
      {12.5f, 0, "\x1b[0;1;1;31;40m"},  // 12
      {13.5f, 0, "\x1b[0;1;1;33;40m"},  // 14
      {9.4f, 0, "\x1b[0;1;1;34;40m"},   // 9
      {9.6f, 0, "\x1b[0;1;1;32;40m"},   // 10
      {-0.5f, 0, "\x1b[0;0;0;30;40m"},  // 0
      {1e30f, 0, "\x1b[0;0;0;30;40m"},  // a multiple of 32
      {kInf, 0, "\x1b[0;0;0;30;40m"},
      {7, -4, "\x1b[0;0;0;37;41m"},    // 28, red
      {7, 1.5f, "\x1b[0;0;0;37;42m"},  // 2
      {7, 100, "\x1b[0;0;0;37;41m"},   // 4, red
      {7, std::nanf(""), "\x1b[0;0;0;37;40m"},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(GraphSequence({c.foreground, c.background}), c.sequence)
        << c.foreground << "," << c.background;
  }
}

}  // namespace
}  // namespace kestrel
