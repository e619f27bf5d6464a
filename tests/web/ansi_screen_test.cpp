// The terminal behind the web pages: the sequences Kestrel's ANSI
// bulletins are made of, played onto 80-column cells.
#include <gtest/gtest.h>

#include <string>

#include "web/ansi_screen.h"

namespace kestrel {
namespace {

// The cells of a row from `column` (1-based) on as their bytes.
std::string RowText(const Screen& screen, size_t row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) {
    out +=
        static_cast<char>(screen.rows.at(row)[static_cast<size_t>(c - 1)].byte);
  }
  return out;
}

ScreenCell Cell(const Screen& screen, size_t row, int column) {
  return screen.rows.at(row).at(static_cast<size_t>(column - 1));
}

ScreenCell Look(unsigned char byte, int foreground, int background,
                bool blink = false) {
  return {byte, static_cast<uint8_t>(foreground),
          static_cast<uint8_t>(background), blink};
}

TEST(AnsiScreenTest, GraphicsSetColoursInPcOrder) {
  struct Case {
    const char* sequence;
    ScreenCell cell;
  };
  const Case cases[] = {
      {"", Look('x', 7, 0)},
      {"\x1B[0;1;33;47m", Look('x', 14, 7)},          // yellow on light grey
      {"\x1B[0;34;47m", Look('x', 1, 7)},             // blue on light grey
      {"\x1B[0;1;5;31;47m", Look('x', 12, 7, true)},  // blinking light red
      {"\x1B[0;0;0;30;40m", Look('x', 0, 0)},         // black on black
      {"\x1B[0;1;1;36;44m", Look('x', 11, 1)},        // light cyan on blue
      {"\x1B[0;5;5;32;46m", Look('x', 2, 3, true)},
      {"\x1B[0;1;47m\x1B[30m", Look('x', 8, 7)},  // bold stays: dark grey
      {"\x1B[1;35;41m\x1B[0m", Look('x', 7, 0)},
      {"\x1B[0;1;5;33;40m\x1B[22;25m", Look('x', 6, 0)},
      {"\x1B[m", Look('x', 7, 0)},
  };
  for (const Case& c : cases) {
    Screen screen = RenderAnsi(std::string(c.sequence) + "x");
    ASSERT_EQ(screen.rows.size(), 1u) << c.sequence + 1;
    EXPECT_EQ(Cell(screen, 0, 1), c.cell) << c.sequence + 1;
  }
}

TEST(AnsiScreenTest, ClearScreenCursorForwardAndLineEnds) {
  Screen screen = RenderAnsi(
      "old text\r\nmore\x1B[2J\x1B[25C\x1B[0;1;47m\xDD \x1B[0;34;47mToday\r\n"
      "  \r\n\r\nab\x1B[C"
      "c\x1B[200Cz");
  ASSERT_EQ(screen.rows.size(), 4u);
  // The clearing took the old text and put the cursor home.
  EXPECT_EQ(RowText(screen, 0, 1, 25), std::string(25, ' '));
  EXPECT_EQ(Cell(screen, 0, 25), Look(' ', 7, 0));
  EXPECT_EQ(Cell(screen, 0, 26), Look('\xDD', 15, 7));
  EXPECT_EQ(Cell(screen, 0, 27), Look(' ', 15, 7));
  EXPECT_EQ(RowText(screen, 0, 28, 5), "Today");
  EXPECT_EQ(Cell(screen, 0, 28), Look('T', 1, 7));
  EXPECT_EQ(RowText(screen, 1, 1, 3), "   ");
  EXPECT_EQ(RowText(screen, 2, 1, 80), std::string(80, ' '));
  // A move right skips a cell and stops at column 80.
  EXPECT_EQ(RowText(screen, 3, 1, 5), "ab c ");
  EXPECT_EQ(RowText(screen, 3, 80, 1), "z");
}

// A move right by a number of one or more digits, any of them 9: the
// callers lists' titles are indented so (ESC [19C).
TEST(AnsiScreenTest, CursorForwardByAnyNumber) {
  struct Case {
    const char* ansi;
    int column;  // where the x lands
  } cases[] = {
      {"\x1B[Cx", 2},    {"\x1B[1Cx", 2},   {"\x1B[9Cx", 10},
      {"\x1B[19Cx", 20}, {"\x1B[10Cx", 11}, {"ab\x1B[09Cx", 12},
      {"\x1B[79Cx", 80}, {"\x1B[99Cx", 80},
  };
  for (const Case& c : cases) {
    Screen screen = RenderAnsi(c.ansi);
    ASSERT_EQ(screen.rows.size(), 1u) << c.ansi + 1;
    EXPECT_EQ(RowText(screen, 0, c.column, 1), "x") << c.ansi + 1;
    EXPECT_EQ(RowText(screen, 0, 1, c.column - 1).find('x'), std::string::npos)
        << c.ansi + 1;
  }
}

TEST(AnsiScreenTest, WrapsPastColumnEighty) {
  Screen exact = RenderAnsi(std::string(80, 'a') + "\r\nb");
  ASSERT_EQ(exact.rows.size(), 2u);  // a full row and its CR LF: no blank row
  EXPECT_EQ(RowText(exact, 1, 1, 1), "b");
  Screen longer = RenderAnsi(std::string(81, 'a'));
  ASSERT_EQ(longer.rows.size(), 2u);
  EXPECT_EQ(RowText(longer, 1, 1, 2), "a ");
}

// Control bytes other than ESC, CR and LF take cells; a broken or unknown
// sequence leaves no trace and does not stop the rest.
TEST(AnsiScreenTest, ControlBytesAndOddSequences) {
  Screen screen = RenderAnsi(std::string("\x07\x00\x1A", 3) +
                             "\x1B"
                             "x\x1B[?25h\x1B[5A\x1B[1;2H"
                             "y\x1B[");
  ASSERT_EQ(screen.rows.size(), 1u);
  EXPECT_EQ(RowText(screen, 0, 1, 6), std::string("\x07\x00\x1Axy ", 6));
  EXPECT_TRUE(RenderAnsi("").rows.empty());
  EXPECT_TRUE(RenderAnsi("\x1B[2J\r\n").rows.empty());
}

// A body line of an ANSI graph: the goal row of the calls graph (scale
// step 1, CALLGOAL 10) with GOAL 12,0, BORDER 9,0, GRAPH 14,0.
TEST(AnsiScreenTest, GoalRowOfAGraph) {
  std::string line =
      "\x1B[0;1;37;40m 10\x1B[0;1;1;34;40m\xB3\x1B[0;1;1;31;40m--"
      "{Goal: 10}" +
      std::string(54, '-') + "\xDB\xDD\xDB\xDD";
  Screen screen = RenderAnsi(line);
  ASSERT_EQ(screen.rows.size(), 1u);
  EXPECT_EQ(Cell(screen, 0, 2), Look('1', 15, 0));
  EXPECT_EQ(Cell(screen, 0, 4), Look('\xB3', 9, 0));
  EXPECT_EQ(Cell(screen, 0, 5), Look('-', 12, 0));
  EXPECT_EQ(RowText(screen, 0, 7, 10), "{Goal: 10}");
  EXPECT_EQ(Cell(screen, 0, 71), Look('\xDB', 12, 0));
  EXPECT_EQ(Cell(screen, 0, 74), Look('\xDD', 12, 0));
}

}  // namespace
}  // namespace kestrel
