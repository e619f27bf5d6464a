/*
 * Checks the callers lists byte by byte: a LASTCALL.BBS is written into a temporary directory, the
 * step runs, and the ANSI and plain lists it leaves are compared with text built here. Expected
 * lists are put together from fixed frame strings and from Cells, which AnsiRow and PlainRow turn
 * into rows, so one set of cells can serve both formats. CallersListTest calls the step directly
 * with the fixture's settings; BothListsTest builds on it but goes through Run with a
 * configuration file, to see both kinds written in one run. Settings and callers must be in place
 * before the step is called.
 */
#include "callers/list_step.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "run/run.h"
#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/fatal.h"

namespace kestrel {
namespace {

using test::LastCallBytes;
using test::TestCaller;

// n box characters ─ (0xC4).
std::string Dashes(size_t n) { return std::string(n, '\xC4'); }

// Puts CR LF after each line, the last one too, because the lists end with a line end. No lines
// give an empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The fixed lines of both lists.
const std::string kAnsiBlankLine = "  ";
// 72 cells wide: 5 blanks, 66 half blocks, and one more in the darker colour that stands above the
// panel's right-hand edge.
const std::string kAnsiTopEdge =
    "     \x1B[1;37;40m" + std::string(66, '\xDC') + "\x1B[0;37;40m\xDC";
// The literals are broken so that each piece starts with its own colour sequence. The 17 blanks
// carry the Baud label over to the baud column; changing their number moves every label to the
// right of them.
const std::string kAnsiHeader =
    "\x1B[0;1;37;40m     \xDB"
    "\x1B[0;1;37;47m \xDD \x1B[0;1;33;47m#\x1B[0;1;30;47m \xDE"
    "\x1B[0;1;37;47m    \xDD \x1B[0;1;33;47mName\x1B[0;1;30;47m \xDE"
    "\x1B[0;1;37;47m" +
    std::string(17, ' ') +
    "\xDD\x1B[0;1;33;47mBaud\x1B[0;1;30;47m\xDE"
    "\x1B[0;1;37;47m  \xDD\x1B[0;1;33;47mLogon/Logoff\x1B[0;1;30;47m\xDE"
    "\x1B[0;1;37;47m \xDD\x1B[0;1;33;47mCall\x1B[0;1;30;47m\xDE "
    "\x1B[0;1;30;40m\xDB";
// The dashes match the cell widths 3, 24, 6, 12 and 4, so each corner stands over a │ of the rows.
// With the two █ and the blanks the line is 72 cells.
const std::string kAnsiBoxTop =
    "\x1B[0;1;37;40m     \xDB\x1B[0;1;37;47m \xDA" + Dashes(3) + "\xBF \xDA" +
    Dashes(24) + "\xBF \xDA" + Dashes(6) + "\xBF \xDA" + Dashes(12) +
    "\xBF \xDA" + Dashes(4) + "\xBF \x1B[0;1;30;40m\xDB";
// Same geometry as the box top, but drawn in plain black where the top is bright white, which
// gives the boxes their raised look.
const std::string kAnsiBoxBottom =
    "\x1B[0;1;37;40m     \xDB\x1B[0;30;47m \xC0" + Dashes(3) + "\xD9 \xC0" +
    Dashes(24) + "\xD9 \xC0" + Dashes(6) + "\xD9 \xC0" + Dashes(12) +
    "\xD9 \xC0" + Dashes(4) + "\xD9 \x1B[0;1;30;40m\xDB";
// Mirror of the top edge: here the single half block in the other colour comes first, under the
// left █, and 66 follow it, 72 cells again with the 5 blanks.
const std::string kAnsiBottomEdge =
    "     \x1B[0;37;40m\xDF\x1B[1;30;40m" + std::string(66, '\xDF');

// The literal is split before "Baud" and "Call" because B and C are hex digits: joined to \xDD
// they would be read as part of the escape.
const std::string kPlainHeader =
    "      \xDD#\xDE      \xDD Name \xDE                \xDD"
    "Baud\xDE  \xDDLogon/Logoff\xDE \xDD"
    "Call\xDE ";
// 69 characters: 5 blanks, boxes of 5, 26, 8, 14 and 6 with a blank between them, and a blank at
// the end. The plain list has no █ at its sides.
const std::string kPlainBoxTop =
    "     \xDA" + Dashes(3) + "\xBF \xDA" + Dashes(24) + "\xBF \xDA" +
    Dashes(6) + "\xBF \xDA" + Dashes(12) + "\xBF \xDA" + Dashes(4) + "\xBF ";
// Has to keep the widths of kPlainBoxTop, as its corners close the same columns.
const std::string kPlainBoxBottom =
    "     \xC0" + Dashes(3) + "\xD9 \xC0" + Dashes(24) + "\xD9 \xC0" +
    Dashes(6) + "\xD9 \xC0" + Dashes(12) + "\xD9 \xC0" + Dashes(4) + "\xD9 ";

// The cursor move of 20 is the indent for a name of 10 characters: (51 - 10) / 2 = 20.5, rounded
// down. The screen is cleared first, so the move counts from the left margin.
const std::string kTodayOwlsNestAnsiTitle =
    "\x1B[2J\x1B[20C\x1B[0;1;47m\xDD \x1B[0;34;47mToday's Callers to: "
    "\x1B[30mOwl's Nest \x1B[1m\xDE\x1B[0m";
// The same indent of 20 as in the ANSI title, written as blanks since a plain file has no cursor
// move.
const std::string kTodayOwlsNestPlainTitle =
    std::string(20, ' ') + "Today's Callers to: Owl's Nest";

// The column colours of the four classes of ANSI row.
using Colours = std::array<const char*, 5>;
// In the order of Cells: number, name, baud, span, calls. Each entry begins with a reset (0), so
// no colour runs on from the cell before.
constexpr Colours kOrdinary{"\x1B[0;1;30;47m", "\x1B[0;1;33;47m",
                            "\x1B[0;35;47m", "\x1B[0;34;47m", "\x1B[0;35;47m"};
// Differs from kOrdinary in the calls column alone, where "New" blinks (5) in bright red (31).
constexpr Colours kNewCaller{"\x1B[0;1;30;47m", "\x1B[0;1;33;47m",
                             "\x1B[0;35;47m", "\x1B[0;34;47m",
                             "\x1B[0;1;5;31;47m"};
// Turns the brightness round: the number loses its bold attribute, and baud, span and calls gain
// it.
constexpr Colours kTenth{"\x1B[0;30;47m", "\x1B[0;1;37;47m", "\x1B[0;1;35;47m",
                         "\x1B[0;1;34;47m", "\x1B[0;1;35;47m"};
// Both marks together: the colours of a tenth row, with the blinking red of a new caller in the
// calls column.
constexpr Colours kTenthNewCaller{"\x1B[0;30;47m", "\x1B[0;1;37;47m",
                                  "\x1B[0;1;35;47m", "\x1B[0;1;34;47m",
                                  "\x1B[0;1;5;31;47m"};

// The five cells of a row as they stand between its │ characters, blanks
// included: 3, 24, 6, 12 and 4 characters.
struct Cells {
  // Kept as text already padded and cut, so that a test states the exact cell it expects instead
  // of repeating the padding rules of the step.
  std::string number, name, baud, span, calls;
};

// Catches a mistyped cell in a test's own table before it shows up as a puzzling difference
// between long rows. ASSERT_EQ needs a function returning void, hence the separate helper; it
// leaves only this function, so the row is still built after a failure.
void CheckWidths(const Cells& c) {
  ASSERT_EQ(c.number.size(), 3u) << c.number;
  ASSERT_EQ(c.name.size(), 24u) << c.name;
  ASSERT_EQ(c.baud.size(), 6u) << c.baud;
  ASSERT_EQ(c.span.size(), 12u) << c.span;
  ASSERT_EQ(c.calls.size(), 4u) << c.calls;
}

// Builds the row as the list holds it: the left █, five framed cells, and the right █ behind one
// blank.
std::string AnsiRow(const Colours& colours, const Cells& c) {
  CheckWidths(c);
  const std::string cells[5] = {c.number, c.name, c.baud, c.span, c.calls};
  std::string row = "\x1B[0;1;37;40m     \xDB";
  for (size_t i = 0; i < 5; ++i) {
    // The left │ is drawn bright white and the right one black, as in the box top and bottom. The
    // std::string is needed because two character pointers cannot be added.
    row += std::string("\x1B[0;1;37;47m \xB3") + colours[i] + cells[i] +
           "\x1B[0;30;47m\xB3";
  }
  return row + " \x1B[0;1;30;40m\xDB";
}

// The cells and bars of AnsiRow without colours or side blocks: 69 characters with the blank at
// the end, the width of the plain header.
std::string PlainRow(const Cells& c) {
  CheckWidths(c);
  return "     \xB3" + c.number + "\xB3 \xB3" + c.name + "\xB3 \xB3" + c.baud +
         "\xB3 \xB3" + c.span + "\xB3 \xB3" + c.calls + "\xB3 ";
}

// A name cell: the name and blanks up to 24 characters.
std::string NameCell(const std::string& name) {
  // Takes names of at most 24 characters: a longer one would make the unsigned subtraction wrap to
  // a huge count. Names the list cuts are therefore written out as cells by hand.
  return name + std::string(24 - name.size(), ' ');
}

// Gives each test its own directory, which serves as the RA path and holds the text directory for
// the lists. Member order matters: context_ is built from dir_, console_ and clock_, so they have
// to be declared before it.
class CallersListTest : public ::testing::Test {
 protected:
  // Starts from the settings most tests share: both formats wanted (mode 3) and a board name of 10
  // characters, on which the title constants above depend.
  CallersListTest() {
    ::mkdir((dir_ / "text").c_str(), 0777);
    settings_.raPath = dir_.path();
    settings_.textFiles = dir_ / "text";  // no trailing "/"
    settings_.boardName = "Owl's Nest";
    settings_.callersMode = 3;
  }

  // Replaces the whole file, so a second call in a test leaves no record of the first. The order
  // of the vector is the order of the rows.
  void WriteCallers(const std::vector<TestCaller>& callers) {
    test::WriteFile(dir_ / "lastcall.bbs", LastCallBytes(callers));
  }
  // Makes a new LastCallsOfRun for each call, with the settings as they stand then, so a test can
  // change a setting and step again without keeping that object from the step before.
  void Step(ListKind kind = ListKind::kToday) {
    LastCallsOfRun lastcalls(settings_, console_);
    CallersListStep(settings_, context_, kind, lastcalls);
  }
  // Reads from the text directory by a fixed path, not through settings_.textFiles, so it still
  // finds the old lists when a test points that setting elsewhere.
  std::string Text(const std::string& name) {
    return test::ReadFile(dir_ / ("text/" + name));
  }
  // The lines of a list file, which must end with a line end.
  std::vector<std::string> FileLines(const std::string& name) {
    // Cuts the text at each CR LF. After the last one, start equals the size of the text; anything
    // left over has no line end and fails the check below. An empty file gives no lines and
    // passes, so callers check the count before they index.
    std::string text = Text(name);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << name << " ends without CR LF";
    return lines;
  }
  // Expects the step to end the run with `message`.
  void ExpectFatal(const char* message) {
    // Runs today's step; yesterday's kind is not reached from here.
    EXPECT_EQ(test::FatalMessageOf([&] { Step(); }), message);
  }

  test::TempDir dir_;
  test::CapturedConsole console_;
  test::FixedClock clock_;
  RunContext context_{console_, clock_, dir_.path()};
  Settings settings_;
};

// With no records the box top is followed directly by the box bottom, 7 ANSI lines and 5 plain
// ones. These counts are the base for the sizes in the tests below.
TEST_F(CallersListTest, EmptyTableGivesTheFrameWithNoRow) {
  Step();  // LASTCALL.BBS is missing
  // A missing LASTCALL.BBS is no error: the step makes one and goes on as with an empty table.
  EXPECT_TRUE(test::FileExists(dir_ / "lastcall.bbs"));
  EXPECT_EQ(Text("today.ans"),
            Lines({kTodayOwlsNestAnsiTitle, kAnsiBlankLine, kAnsiTopEdge,
                   kAnsiHeader, kAnsiBoxTop, kAnsiBoxBottom, kAnsiBottomEdge}));
  EXPECT_EQ(Text("today.asc"),
            Lines({kTodayOwlsNestPlainTitle, "  ", kPlainHeader, kPlainBoxTop,
                   kPlainBoxBottom}));
}

// A LASTCALL.BBS too large to keep in memory is listed as it is read: the
// rows are numbered on past a hidden record left out, and the first Times
// of 0 ends the list although calls follow it.
TEST_F(CallersListTest, ALongFileIsListedAsItIsRead) {
  // 12000 records of 118 bytes are 1,416,000 bytes, more than 1 MiB. Index 4999 is the 5000th
  // record and index 9999 the 10000th.
  std::vector<TestCaller> callers(12000, TestCaller("Caller"));
  callers[4999] = TestCaller("Hidden").Attribute(1);
  callers[9999] = TestCaller("Zero").Times(0);
  WriteCallers(callers);
  settings_.hideSysop = true;
  Step(ListKind::kYesterday);

  // The number is left empty because it alone differs between the rows checked; numbered() fills
  // it in on a copy, as CheckWidths would refuse an empty cell.
  const Cells row = {"", "Caller                  ", "2400  ", "21:05-21:37 ",
                     "5   "};
  auto numbered = [&](const char* number) {
    Cells cells = row;
    cells.number = number;
    return cells;
  };
  std::vector<std::string> ansi = FileLines("yest.ans");
  // 9999 records stand before the one with Times 0; less the hidden one that makes 9998 rows,
  // between 5 lines above and 2 below. The 2000 callers after the zero add nothing.
  ASSERT_EQ(ansi.size(), 5u + 9998u + 2u);
  EXPECT_EQ(ansi[5], AnsiRow(kOrdinary, numbered(" 1 ")));
  EXPECT_EQ(ansi[14], AnsiRow(kTenth, numbered(" 10")));
  // Row n stands at index 4 + n. Number 9998 is " 9998 " cut to its first three characters, " 99".
  EXPECT_EQ(ansi[5 + 9997], AnsiRow(kOrdinary, numbered(" 99")));  // row 9998
  EXPECT_EQ(ansi[5 + 9998], kAnsiBoxBottom);
  EXPECT_EQ(ansi.back(), kAnsiBottomEdge);
  std::vector<std::string> plain = FileLines("yest.asc");
  // The plain list has one line less above the rows (no top edge) and one less below (no bottom
  // edge).
  ASSERT_EQ(plain.size(), 4u + 9998u + 1u);
  EXPECT_EQ(plain[4], PlainRow(numbered(" 1 ")));
  EXPECT_EQ(
      plain[4 + 4999],
      PlainRow(numbered(" 50")));  // row 5000, the record after the hidden one
  EXPECT_EQ(plain.back(), kPlainBoxBottom);
}

// Covers the rules for a cell in one table: baud 0 is shown as 14400, Times 1 as "New", Times 1000
// is cut to "100", and a name keeps 23 characters and a blank. Row 10 takes the tenth colours,
// while rows 11 and 12 go back to the usual ones.
TEST_F(CallersListTest, TwelveEntriesWithTheirTenthRow) {
  WriteCallers({
      TestCaller("John Smith").Baud(2400).Times(12),
      TestCaller("Mary Jones").Baud(0).Times(3).Span("21:40", "22:02"),
      TestCaller("Pete Newman").Baud(9600).Times(1).Span("22:10", "22:45"),
      TestCaller("A Name Longer Than Twenty-Three")
          .Baud(57600)
          .Times(1000)
          .Span("23:00", "23:59"),
      TestCaller("Caller Five"),
      TestCaller("Caller Six"),
      TestCaller("Caller Seven"),
      TestCaller("Caller Eight"),
      TestCaller("Caller Nine"),
      TestCaller("Tenth Caller").Baud(28800).Times(7),
      TestCaller("Eleventh").Times(1),
      TestCaller("Twelfth").Times(2),
  });
  Step();

  // One entry for each caller above, in the same order. The colours concern the ANSI list alone;
  // the cells are expected in both.
  const std::vector<std::pair<const Colours*, Cells>> rows = {
      {&kOrdinary,
       {" 1 ", "John Smith              ", "2400  ", "21:05-21:37 ", "12  "}},
      {&kOrdinary,
       {" 2 ", "Mary Jones              ", "14400 ", "21:40-22:02 ", "3   "}},
      {&kNewCaller,
       {" 3 ", "Pete Newman             ", "9600  ", "22:10-22:45 ", "New "}},
      {&kOrdinary,
       {" 4 ", "A Name Longer Than Twen ", "57600 ", "23:00-23:59 ", "100 "}},
      {&kOrdinary,
       {" 5 ", "Caller Five             ", "2400  ", "21:05-21:37 ", "5   "}},
      {&kOrdinary,
       {" 6 ", "Caller Six              ", "2400  ", "21:05-21:37 ", "5   "}},
      {&kOrdinary,
       {" 7 ", "Caller Seven            ", "2400  ", "21:05-21:37 ", "5   "}},
      {&kOrdinary,
       {" 8 ", "Caller Eight            ", "2400  ", "21:05-21:37 ", "5   "}},
      {&kOrdinary,
       {" 9 ", "Caller Nine             ", "2400  ", "21:05-21:37 ", "5   "}},
      {&kTenth,
       {" 10", "Tenth Caller            ", "28800 ", "21:05-21:37 ", "7   "}},
      {&kNewCaller,
       {" 11", "Eleventh                ", "2400  ", "21:05-21:37 ", "New "}},
      {&kOrdinary,
       {" 12", "Twelfth                 ", "2400  ", "21:05-21:37 ", "2   "}},
  };
  std::vector<std::string> ansi = {kTodayOwlsNestAnsiTitle, kAnsiBlankLine,
                                   kAnsiTopEdge, kAnsiHeader, kAnsiBoxTop};
  std::vector<std::string> plain = {kTodayOwlsNestPlainTitle, "  ",
                                    kPlainHeader, kPlainBoxTop};
  // Both expected lists grow from the same cells, so a difference between the formats in number,
  // order or text of the rows fails one of the two comparisons.
  for (const auto& [colours, cells] : rows) {
    ansi.push_back(AnsiRow(*colours, cells));
    plain.push_back(PlainRow(cells));
  }
  ansi.insert(ansi.end(), {kAnsiBoxBottom, kAnsiBottomEdge});
  plain.push_back(kPlainBoxBottom);
  EXPECT_EQ(Text("today.ans"), Lines(ansi));
  EXPECT_EQ(Text("today.asc"), Lines(plain));

  // Row 1 once more, spelt out in full.
  std::vector<std::string> ansi_lines = FileLines("today.ans");
  // Stops the test before the index if the list is too short; a plain expectation would go on and
  // read past the end.
  ASSERT_GT(ansi_lines.size(), 5u);
  // Written without AnsiRow and its colour tables, so a mistake in those helpers cannot hide
  // behind an expected text made with them.
  EXPECT_EQ(ansi_lines[5],
            "\x1B[0;1;37;40m     \xDB"
            "\x1B[0;1;37;47m \xB3\x1B[0;1;30;47m 1 \x1B[0;30;47m\xB3"
            "\x1B[0;1;37;47m \xB3\x1B[0;1;33;47mJohn Smith              "
            "\x1B[0;30;47m\xB3"
            "\x1B[0;1;37;47m \xB3\x1B[0;35;47m"
            "2400  \x1B[0;30;47m\xB3"
            "\x1B[0;1;37;47m \xB3\x1B[0;34;47m"
            "21:05-21:37 \x1B[0;30;47m\xB3"
            "\x1B[0;1;37;47m \xB3\x1B[0;35;47m"
            "12  \x1B[0;30;47m\xB3 "
            "\x1B[0;1;30;40m\xDB");
  std::vector<std::string> plain_lines = FileLines("today.asc");
  ASSERT_GT(plain_lines.size(), 4u);
  EXPECT_EQ(plain_lines[4],
            "     \xB3 1 \xB3 \xB3John Smith              \xB3 \xB3"
            "2400  \xB3 \xB3"
            "21:05-21:37 \xB3 \xB3"
            "12  \xB3 ");
}

TEST_F(CallersListTest, TwoHundredFiftyCallersAllListed) {
  // More than 200 entries are listed like the others, the row number cut
  // to its first three characters; only rows 10 to 90 are tenth rows.
  std::vector<TestCaller> callers;
  // Times is k + 1, so no caller starts with 1 and becomes "New" by chance, and the calls cell
  // differs from row to row: row 21 shows 22.
  for (int k = 1; k <= 250; ++k) {
    callers.push_back(TestCaller("Caller " + std::to_string(k)).Times(k + 1));
  }
  callers[19].times = 1;   // row 20
  callers[100].times = 1;  // row 101
  WriteCallers(callers);
  Step();

  std::vector<std::string> ansi = FileLines("today.ans");
  std::vector<std::string> plain = FileLines("today.asc");
  // 5 lines above the rows and 2 below in the ANSI list, 4 and 1 in the plain one.
  ASSERT_EQ(ansi.size(), 7u + 250u);
  ASSERT_EQ(plain.size(), 5u + 250u);
  // Rows 100, 101 and 109 share the number cell " 10" after the cut, so the name and the calls
  // have to tell them apart. Rows 100, 110, 200 and 250 divide by ten and still take ordinary
  // colours, since tenth rows stop at 90.
  struct Case {
    size_t row;
    const Colours* colours;
    Cells cells;
  } cases[] = {
      {20,
       &kTenthNewCaller,
       {" 20", NameCell("Caller 20"), "2400  ", "21:05-21:37 ", "New "}},
      {21,
       &kOrdinary,
       {" 21", NameCell("Caller 21"), "2400  ", "21:05-21:37 ", "22  "}},
      {90,
       &kTenth,
       {" 90", NameCell("Caller 90"), "2400  ", "21:05-21:37 ", "91  "}},
      {100,
       &kOrdinary,
       {" 10", NameCell("Caller 100"), "2400  ", "21:05-21:37 ", "101 "}},
      {101,
       &kNewCaller,
       {" 10", NameCell("Caller 101"), "2400  ", "21:05-21:37 ", "New "}},
      {109,
       &kOrdinary,
       {" 10", NameCell("Caller 109"), "2400  ", "21:05-21:37 ", "110 "}},
      {110,
       &kOrdinary,
       {" 11", NameCell("Caller 110"), "2400  ", "21:05-21:37 ", "111 "}},
      {200,
       &kOrdinary,
       {" 20", NameCell("Caller 200"), "2400  ", "21:05-21:37 ", "201 "}},
      {201,
       &kOrdinary,
       {" 20", NameCell("Caller 201"), "2400  ", "21:05-21:37 ", "202 "}},
      {250,
       &kOrdinary,
       {" 25", NameCell("Caller 250"), "2400  ", "21:05-21:37 ", "251 "}},
  };
  for (const Case& c : cases) {
    // Rows count from 1: row 1 is at index 5 of the ANSI list and at index 4 of the plain one.
    EXPECT_EQ(ansi[4 + c.row], AnsiRow(*c.colours, c.cells)) << "row " << c.row;
    EXPECT_EQ(plain[3 + c.row], PlainRow(c.cells)) << "row " << c.row;
  }
  EXPECT_EQ(ansi[255], kAnsiBoxBottom);
  EXPECT_EQ(ansi[256], kAnsiBottomEdge);
  EXPECT_EQ(plain[254], kPlainBoxBottom);
}

// The indent is (51 - length) / 2 for today and (47 - length) / 2 for yesterday, rounded down; the
// longer word "Yesterday's" accounts for the 4. An empty name gives 25 and 23, one of 10
// characters 20 and 18.
TEST_F(CallersListTest, TitleIndentAndFileNamesOfEachKind) {
  const std::string today_ansi =
      "\x1B[0;1;47m\xDD \x1B[0;34;47mToday's Callers to: \x1B[30m";
  const std::string yest_ansi =
      "\x1B[0;1;47m\xDD \x1B[0;34;47mYesterday's Callers to: \x1B[30m";
  const std::string end = " \x1B[1m\xDE\x1B[0m";
  // The lengths on either side of the edge: 51 and 47 give an indent of exactly 0, 52 and 48 give
  // -1/2. That has to count as negative, whereas C++ integer division would cut it to 0 and keep
  // the cursor move.
  const std::string b47(47, 'B'), b48(48, 'B'), b51(51, 'B'), b52(52, 'B');
  // An empty board name leaves the blank after "to:" in place, in the plain title as well.
  struct Case {
    ListKind kind;
    std::string board;
    std::string ansi_title;
    std::string plain_title;
  } cases[] = {
      {ListKind::kToday, "", "\x1B[2J\x1B[25C" + today_ansi + end,
       std::string(25, ' ') + "Today's Callers to: "},
      {ListKind::kYesterday, "", "\x1B[2J\x1B[23C" + yest_ansi + end,
       std::string(23, ' ') + "Yesterday's Callers to: "},
      {ListKind::kToday, "Owl's Nest",
       "\x1B[2J\x1B[20C" + today_ansi + "Owl's Nest" + end,
       std::string(20, ' ') + "Today's Callers to: Owl's Nest"},
      {ListKind::kYesterday, "Owl's Nest",
       "\x1B[2J\x1B[18C" + yest_ansi + "Owl's Nest" + end,
       std::string(18, ' ') + "Yesterday's Callers to: Owl's Nest"},
      // (51 - 11) / 2 = 20, (47 - 11) / 2 = 18.
      {ListKind::kToday, "Owl's Nest!",
       "\x1B[2J\x1B[20C" + today_ansi + "Owl's Nest!" + end,
       std::string(20, ' ') + "Today's Callers to: Owl's Nest!"},
      // An indent of exactly 0 keeps its cursor move; a negative one has
      // none, and the plain title no leading blank.
      {ListKind::kToday, b51, "\x1B[2J\x1B[0C" + today_ansi + b51 + end,
       "Today's Callers to: " + b51},
      {ListKind::kToday, b52, "\x1B[2J" + today_ansi + b52 + end,
       "Today's Callers to: " + b52},
      {ListKind::kYesterday, b47, "\x1B[2J\x1B[0C" + yest_ansi + b47 + end,
       "Yesterday's Callers to: " + b47},
      {ListKind::kYesterday, b48, "\x1B[2J" + yest_ansi + b48 + end,
       "Yesterday's Callers to: " + b48},
  };
  for (const Case& c : cases) {
    // No callers are written, so the lists are bare frames and the title is the part that changes
    // from case to case.
    settings_.boardName = c.board;
    Step(c.kind);
    bool today = c.kind == ListKind::kToday;
    std::vector<std::string> ansi = FileLines(today ? "today.ans" : "yest.ans");
    std::vector<std::string> plain =
        FileLines(today ? "today.asc" : "yest.asc");
    ASSERT_FALSE(ansi.empty());
    ASSERT_FALSE(plain.empty());
    // Shows the length of the board name on failure, which identifies the case better than a row
    // of B's.
    EXPECT_EQ(ansi[0], c.ansi_title) << c.board.size();
    EXPECT_EQ(plain[0], c.plain_title) << c.board.size();
  }
}

TEST_F(CallersListTest, CallersModeChoosesTheFiles) {
  WriteCallers({TestCaller("John Smith")});
  // Mode 1 writes the ANSI list, 2 the plain one, 3 both.
  struct Case {
    int mode;
    bool ansi;
    bool plain;
  } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
  for (const Case& c : cases) {
    // Both files are set back to a single old line in each round, so a list the mode leaves out
    // can be recognised by its "old" text.
    test::WriteFile(dir_ / "text/today.ans", "old\r\n");
    test::WriteFile(dir_ / "text/today.asc", "old\r\n");
    settings_.callersMode = c.mode;
    Step();
    std::vector<std::string> ansi = FileLines("today.ans");
    std::vector<std::string> plain = FileLines("today.asc");
    ASSERT_FALSE(ansi.empty());
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(ansi[0], c.ansi ? kTodayOwlsNestAnsiTitle : "old") << c.mode;
    // A written list with one caller has 7 + 1 ANSI lines or 5 + 1 plain ones; an untouched file
    // keeps its single line.
    EXPECT_EQ(ansi.size(), c.ansi ? 8u : 1u) << c.mode;
    EXPECT_EQ(plain[0], c.plain ? kTodayOwlsNestPlainTitle : "old") << c.mode;
    EXPECT_EQ(plain.size(), c.plain ? 6u : 1u) << c.mode;
  }
}

TEST_F(CallersListTest, CallersModeOutsideOneToThreeOpensNoListFile) {
  WriteCallers({TestCaller("John Smith")});
  // Values directly below and above the range, and one further off.
  for (int mode : {0, 4, 9}) {
    test::WriteFile(dir_ / "text/today.ans", "old\r\n");
    settings_.callersMode = mode;
    ExpectFatal(kBadFileName);
    // The old ANSI list must survive and no plain list may appear: the mode is refused before
    // either is replaced.
    EXPECT_EQ(Text("today.ans"), "old\r\n") << mode;
    EXPECT_FALSE(test::FileExists(dir_ / "text/today.asc")) << mode;
  }
}

// Row numbers count the rows shown, not the records: "After" is row 3 while the sysop is listed
// and row 2 once the sysop is hidden, with no gap.
TEST_F(CallersListTest, HiddenRecordInTheMiddle) {
  WriteCallers({TestCaller("Before"), TestCaller("The Sysop").Attribute(1),
                TestCaller("After")});
  const Cells before{" 1 ", NameCell("Before"), "2400  ", "21:05-21:37 ",
                     "5   "};
  const Cells sysop{" 2 ", NameCell("The Sysop"), "2400  ", "21:05-21:37 ",
                    "5   "};
  const Cells after_second{" 2 ", NameCell("After"), "2400  ", "21:05-21:37 ",
                           "5   "};
  const Cells after_third{" 3 ", NameCell("After"), "2400  ", "21:05-21:37 ",
                          "5   "};

  Step();
  std::vector<std::string> shown = FileLines("today.asc");
  // Skips title, blank line, header and box top, so the comparison covers the rows and the box
  // bottom, and an extra row would be noticed.
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 4, shown.end()),
            (std::vector<std::string>{PlainRow(before), PlainRow(sysop),
                                      PlainRow(after_third), kPlainBoxBottom}));

  // The same file is listed again; the changed setting alone takes the record with attribute 1
  // out.
  settings_.hideSysop = true;
  Step();
  std::vector<std::string> hidden = FileLines("today.asc");
  EXPECT_EQ(std::vector<std::string>(hidden.begin() + 4, hidden.end()),
            (std::vector<std::string>{PlainRow(before), PlainRow(after_second),
                                      kPlainBoxBottom}));
  std::vector<std::string> ansi = FileLines("today.ans");
  ASSERT_EQ(ansi.size(), 9u);
  // Index 6 is row 2, so the ANSI list closes the gap as well.
  EXPECT_EQ(ansi[6], AnsiRow(kOrdinary, after_second));
}

TEST_F(CallersListTest, NameBytesThatWouldBreakTheBulletinAreBlanks) {
  // Makes the row show the handle in place of the name "John Smith".
  settings_.callHandles = true;
  // Escape, CR, LF and Ctrl-Z become blanks; a bell or an accented letter
  // stays.
  WriteCallers(
      {TestCaller("John Smith").Handle("\x1B[2J\x1B[5mX\r\nY\x1A\x07\xE9")});
  Step();
  // One blank stands for each byte replaced, so CR LF leaves two and the cell keeps its width. The
  // "[2J" behind a lost escape stays as harmless text.
  const Cells cells{" 1 ", NameCell(" [2J [5mX  Y \x07\xE9"), "2400  ",
                    "21:05-21:37 ", "5   "};
  std::vector<std::string> ansi = FileLines("today.ans");
  std::vector<std::string> plain = FileLines("today.asc");
  // One caller must still give 7 + 1 and 5 + 1 lines; a CR LF let through from the handle would
  // split the row and raise the count.
  ASSERT_EQ(ansi.size(), 8u);
  ASSERT_EQ(plain.size(), 6u);
  EXPECT_EQ(ansi[5], AnsiRow(kOrdinary, cells));
  EXPECT_EQ(plain[4], PlainRow(cells));
}

// Baud and Times at the ends of their ranges: a text longer than its cell
// shows its first characters, a negative Times its sign first.
TEST_F(CallersListTest, FieldsAtTheEndsOfTheirRangesAreCutToTheirCells) {
  // Starts at baud 1 and Times 2 because the values below have meanings of their own: baud 0 is
  // shown as 14400, Times 1 as "New", and Times 0 ends the list. The calls cell holds three
  // characters and a blank, so -1234 becomes "-12 ".
  struct Case {
    int baud;
    long long times;
    const char* baudCell;
    const char* callsCell;
  } cases[] = {
      {1, 2, "1     ", "2   "},
      {65535, 999, "65535 ", "999 "},
      {300, 1000, "300   ", "100 "},
      {1200, 2147483647, "1200  ", "214 "},
      {2400, -5, "2400  ", "-5  "},
      {2400, -1234, "2400  ", "-12 "},
      {2400, -2147483648LL, "2400  ", "-21 "},
  };
  std::vector<TestCaller> callers;
  for (const Case& c : cases)
    callers.push_back(TestCaller("Edge").Baud(c.baud).Times(c.times));
  WriteCallers(callers);
  Step();
  std::vector<std::string> plain = FileLines("today.asc");
  ASSERT_EQ(plain.size(), 5u + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Holds for up to 9 cases, while the number has one digit; a tenth would need the cell " 10".
    const Cells cells{" " + std::to_string(i + 1) + " ", NameCell("Edge"),
                      cases[i].baudCell, "21:05-21:37 ", cases[i].callsCell};
    EXPECT_EQ(plain[4 + i], PlainRow(cells)) << "row " << i + 1;
  }
}

// The screen geometry of both panels, whatever the texts of the rows: the
// plain lines from the header to the box bottom are 69 characters, the
// ANSI panel lines 72 cells (█ in cells 6 and 72), and every row has its
// │ under the ┌ and ┐ of the box top.
TEST_F(CallersListTest, PanelLinesKeepTheirWidthsAndColumns) {
  // Mixes the texts most likely to push a column out of place: a name of 32 characters, an empty
  // one, a count of six digits, and a tenth row that is also new, with the longest colour
  // sequence.
  WriteCallers({
      TestCaller("A Name Far Longer Than The Field").Baud(57600).Times(100000),
      TestCaller("").Baud(0).Times(1),
      TestCaller("Caller Three"),
      TestCaller("Caller Four"),
      TestCaller("Caller Five"),
      TestCaller("Caller Six"),
      TestCaller("Caller Seven"),
      TestCaller("Caller Eight"),
      TestCaller("Caller Nine"),
      TestCaller("Tenth Caller").Times(1),
  });
  Step();
  // Columns counted from 1.
  const std::vector<size_t> plain_bars = {6,  10, 12, 37, 39,
                                          46, 48, 61, 63, 68};
  // Each column is the plain one plus 2, for the left █ and the blank behind it: 6 becomes 8, 68
  // becomes 70.
  const std::vector<size_t> ansi_bars = {8, 12, 14, 39, 41, 48, 50, 63, 65, 70};
  // Gives the columns at which a character from the set `bytes` stands. One byte is one cell in
  // this character set, so the index plus 1 is the column.
  auto columns_of = [](const std::string& line, std::string_view bytes) {
    std::vector<size_t> columns;
    for (size_t i = 0; i < line.size(); ++i) {
      if (bytes.find(line[i]) != std::string_view::npos)
        columns.push_back(i + 1);
    }
    return columns;
  };

  std::vector<std::string> plain = FileLines("today.asc");
  ASSERT_EQ(plain.size(), 5u + 10u);
  // Begins behind the title and the blank line, whose widths do not follow the panel.
  for (size_t i = 2; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].size(), 69u) << "line " << i + 1;
  }
  EXPECT_EQ(columns_of(plain[3], "\xDA\xBF"), plain_bars);
  EXPECT_EQ(columns_of(plain.back(), "\xC0\xD9"), plain_bars);
  for (size_t i = 4; i < 14; ++i) {
    EXPECT_EQ(columns_of(plain[i], "\xB3"), plain_bars) << "line " << i + 1;
  }

  // What an ANSI terminal shows: the sequences take no cell.
  std::vector<std::string> ansi;
  // Drops each sequence from its escape to its closing letter: m for colours, C for the cursor
  // move, J for clearing the screen. A sequence with another closing letter would swallow the text
  // up to the next of these three, so add the letter here if the lists start to use one.
  for (const std::string& line : FileLines("today.ans")) {
    std::string visible;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1B') {
        i = line.find_first_of("mCJ", i);
        // Has to come before the loop goes on: npos plus 1 wraps to 0, and the line would be
        // scanned again without end.
        ASSERT_NE(i, std::string::npos) << line;
        continue;
      }
      visible += line[i];
    }
    ansi.push_back(visible);
  }
  ASSERT_EQ(ansi.size(), 7u + 10u);
  // The title is left out as its cursor move takes cells that are not counted here.
  for (size_t i = 2; i < ansi.size(); ++i) {
    EXPECT_EQ(ansi[i].size(), 72u) << "line " << i + 1;
    EXPECT_EQ(ansi[i].substr(0, 5), "     ") << "line " << i + 1;
  }
  // From the header to the box bottom. The top and bottom edges are made of half blocks and have
  // no █ at their sides.
  for (size_t i = 3; i + 1 < ansi.size(); ++i) {
    EXPECT_EQ(ansi[i][5], '\xDB') << "line " << i + 1;
    EXPECT_EQ(ansi[i][71], '\xDB') << "line " << i + 1;
  }
  EXPECT_EQ(columns_of(ansi[4], "\xDA\xBF"), ansi_bars);
  // With ten rows at indexes 5 to 14, the box bottom is at 15.
  EXPECT_EQ(columns_of(ansi[15], "\xC0\xD9"), ansi_bars);
  for (size_t i = 5; i < 15; ++i) {
    EXPECT_EQ(columns_of(ansi[i], "\xB3"), ansi_bars) << "line " << i + 1;
  }
}

// Each failure must leave the lists already there as they were, with no half-written file beside
// them.
TEST_F(CallersListTest, FileErrorsAreFatal) {
  // A list directory that does not exist.
  settings_.textFiles = dir_ / "missing";
  ExpectFatal(kPathNotFound);

  // The plain file cannot be created: nothing was written before both
  // were open, and the old ANSI list stays whole, its new file removed.
  settings_.textFiles = dir_ / "text";
  test::WriteFile(dir_ / "text/today.ans", "old\r\n");
  ::mkdir((dir_ / "text/today.asc").c_str(), 0777);
  // A directory stands where the plain list belongs, so that file cannot be created although the
  // ANSI one can.
  ExpectFatal(kPathFileAccessError);
  EXPECT_EQ(Text("today.ans"), "old\r\n");
  EXPECT_EQ(test::DirectoryNames(dir_ / "text"),
            (std::vector<std::string>{"today.ans", "today.asc"}));
}

// Runs with /CT and /CY together: both kinds from one reading of
// LASTCALL.BBS, with each failure where the two steps one after the other
// meet it. The console of such a run:
constexpr char kBanner[] = "{15} Kestrel {14} \xBF{8}  Version 1.0\n";
// One step as the transcript records it. The closing "{14}" after the line end belongs to the
// step, so steps can be joined directly.
std::string Progress(const std::string& text) {
  return "{14}          \xC3\xC4{9}" + text + "\n{14}";
}
const std::string kConfiguration = Progress(" Getting Configuration");
const std::string kTodayStep = Progress(" Writing Today's Callers List");
const std::string kYesterdayStep =
    Progress(" Writing Yesterday's Callers List");
// Appears at the end of a successful run alone; the failure cases expect a transcript without it.
const std::string kFinished = "{14}          \xC0\xC4{11} Finished!\n{7}";

// The move is 18 here: (47 - 10) / 2 = 18.5, rounded down.
const std::string kYesterdayOwlsNestAnsiTitle =
    "\x1B[2J\x1B[18C\x1B[0;1;47m\xDD \x1B[0;34;47mYesterday's Callers to: "
    "\x1B[30mOwl's Nest \x1B[1m\xDE\x1B[0m";
const std::string kYesterdayOwlsNestPlainTitle =
    std::string(18, ' ') + "Yesterday's Callers to: Owl's Nest";

// `count` callers "Caller" (2400 baud, 5 calls, 21:05-21:37) as each list
// shows them: the ANSI rows, then the plain ones.
std::pair<std::vector<std::string>, std::vector<std::string>> SameCallerRows(
    size_t count) {
  // Five calls never show as "New", so two colour sets are enough here.
  std::vector<std::string> ansi;
  std::vector<std::string> plain;
  for (size_t row = 1; row <= count; ++row) {
    // " 1 ", " 12", and " 10" for rows 100 to 109.
    std::string number = (" " + std::to_string(row) + " ").substr(0, 3);
    const Cells cells{number, NameCell("Caller"), "2400  ", "21:05-21:37 ",
                      "5   "};
    // The upper limit matters from row 100 on: 100 divides by ten but is an ordinary row.
    const bool tenth = row % 10 == 0 && row <= 90;
    ansi.push_back(AnsiRow(tenth ? kTenth : kOrdinary, cells));
    plain.push_back(PlainRow(cells));
  }
  return {ansi, plain};
}

// Runs the whole program with both switches, where the base class calls the step itself. Run takes
// its settings from kestrel.cfg, so the base's settings_ has no part in it and a test changes the
// configuration file instead.
class BothListsTest : public CallersListTest {
 protected:
  BothListsTest() {
    // Repeats the base fixture's choices (board name, mode 3, text directory) so the same title
    // constants apply. `dir_ / "text"` is evaluated before the additions, as / binds tighter than
    // +.
    test::WriteFile(dir_ / "kestrel.cfg",
                    "USERS " + dir_.path() + "\r\nRAPATH " + dir_.path() +
                        "\r\nTEXTFILES " + dir_ / "text" +
                        "\r\nBOARDNAME Owl's Nest\r\nCALLERS 3\r\n");
    // Lays an old version of each list, so a test can tell a list left alone from one written
    // anew.
    for (const char* name : kLists) {
      test::WriteFile(dir_ / ("text/" + std::string(name)), Old(name));
    }
  }
  // Faults are set for the process, not for the fixture; without the reset one left armed by a
  // failed test would strike in the next.
  ~BothListsTest() override { fs::TEST_ResetFaults(); }

  // Returns the exit code: 0 when the run finishes, 1 when a failure ends it.
  int Run() {
    // The namespace is needed because this method hides the function of the same name.
    return kestrel::Run("/B /NOBULL /CT /CY", dir_.path(), clock_, console_);
  }
  // Holds the name of its own file, so an old list that ended up under another name would be
  // noticed.
  static std::string Old(const std::string& name) {
    return "old " + name + "\r\n";
  }
  // The whole list files of `count` callers "Caller".
  static std::string AnsiList(const std::string& title, size_t count) {
    std::vector<std::string> lines = {title, kAnsiBlankLine, kAnsiTopEdge,
                                      kAnsiHeader, kAnsiBoxTop};
    for (const std::string& row : SameCallerRows(count).first)
      lines.push_back(row);
    lines.insert(lines.end(), {kAnsiBoxBottom, kAnsiBottomEdge});
    return Lines(lines);
  }
  static std::string PlainList(const std::string& title, size_t count) {
    std::vector<std::string> lines = {title, "  ", kPlainHeader, kPlainBoxTop};
    for (const std::string& row : SameCallerRows(count).second)
      lines.push_back(row);
    lines.push_back(kPlainBoxBottom);
    return Lines(lines);
  }

  // In alphabetical order, the order in which the directory check at the end names them.
  static constexpr const char* kLists[] = {"today.ans", "today.asc", "yest.ans",
                                           "yest.asc"};
};

TEST_F(BothListsTest, OneRunWritesBothKindsWhole) {
  // Ten callers: row 10 is a tenth row in both kinds.
  WriteCallers(std::vector<TestCaller>(10, TestCaller("Caller")));
  EXPECT_EQ(Run(), 0);
  // Both steps are announced, today's first, although LASTCALL.BBS is read once for the two.
  EXPECT_EQ(console_.transcript,
            kBanner + kConfiguration + kTodayStep + kYesterdayStep + kFinished);
  EXPECT_EQ(console_.errors, std::vector<std::string>{});
  EXPECT_EQ(Text("today.ans"), AnsiList(kTodayOwlsNestAnsiTitle, 10));
  EXPECT_EQ(Text("today.asc"), PlainList(kTodayOwlsNestPlainTitle, 10));
  EXPECT_EQ(Text("yest.ans"), AnsiList(kYesterdayOwlsNestAnsiTitle, 10));
  EXPECT_EQ(Text("yest.asc"), PlainList(kYesterdayOwlsNestPlainTitle, 10));
}

// Each failure comes in the step that would meet it on its own: today's
// lists are in place and yesterday's step is shown before a failure of
// yesterday's files; a failure of LASTCALL.BBS or of today's files ends the
// run in today's step with all four lists as they were. No new file is
// left beside the old ones.
TEST_F(BothListsTest, EachFailureComesInItsOwnStep) {
  // More than 1 MiB of LASTCALL.BBS, read in pieces; its ANSI lists pass
  // 64 KiB, so that they are written out while it is read.
  constexpr size_t kCallers = 9000;
  // 9000 records of 118 bytes are 1,062,000 bytes, just above the 1,048,576 of 1 MiB. Fewer than
  // 8887 callers would fall below it, and the cases would no longer meet a file read in pieces.
  WriteCallers(std::vector<TestCaller>(kCallers, TestCaller("Caller")));
  const std::string text = dir_ / "text/";
  // `lay` prepares the fault after the old lists are in place and directly before the run.
  // `todayWritten` tells whether the failure comes late enough for today's lists to be the new
  // ones.
  struct Case {
    const char* what;
    std::function<void()> lay;
    std::string steps;  // the console after the configuration step
    std::string error;
    bool todayWritten;
  };
  const std::vector<Case> cases = {
      {"yesterday's plain list cannot be created",
       [&] {
         // The old list has to go first, since a directory cannot be made over an existing file.
         std::filesystem::remove(text + "yest.asc");
         ::mkdir((text + "yest.asc").c_str(), 0777);
       },
       kTodayStep + kYesterdayStep,
       "Path/File access error (" + text + "yest.asc)", true},
      {"yesterday's ANSI list is on a full device, written out while "
       "LASTCALL.BBS "
       "is read",
       [&] {
         std::filesystem::remove(text + "yest.ans");
         // /dev/full can be opened but fails each write with "no space left", so the failure comes
         // while data is written and not when the list is created. It must still be reported in
         // yesterday's step, after today's lists are finished.
         std::filesystem::create_symlink("/dev/full", text + "yest.ans");
       },
       kTodayStep + kYesterdayStep, "Disk full (" + text + "yest.ans)", true},
      {"today's ANSI list cannot be created",
       [&] {
         std::filesystem::remove(text + "today.ans");
         ::mkdir((text + "today.ans").c_str(), 0777);
       },
       kTodayStep, "Path/File access error (" + text + "today.ans)", false},
      {"LASTCALL.BBS fails half-way",
       [&] {
         // Its reads are the last of the run: the one before the last fails.
         test::CapturedConsole console;
         // A complete run without a fault comes first to count the reads; the count is reset so
         // that reads of earlier cases are not included.
         fs::TEST_ResetFaults();
         // On failure this leaves the lambda alone, not the test: the case then runs without its
         // fault and fails at the checks below.
         ASSERT_EQ(
             kestrel::Run("/B /NOBULL /CT /CY", dir_.path(), clock_, console),
             0);
         long reads = fs::TEST_OperationCount(fs::Operation::kRead);
         // The counting run has replaced the four lists, so the old ones are put back before the
         // real run.
         for (const char* name : kLists)
           test::WriteFile(text + name, Old(name));
         // If the counting run made 40 reads, the 39th fails: part of LASTCALL.BBS has been read
         // by then and rows are already made, yet today's old lists must remain.
         fs::TEST_FailNth(fs::Operation::kRead, reads - 1, fs::Error::kIoError);
       },
       kTodayStep, "Device I/O error (" + dir_ / "lastcall.bbs" + ")", false},
      {"CALLERS outside 1 to 3",
       [&] {
         // Has to stay the last case: the loop restores the lists but not kestrel.cfg, so a case
         // after it would run with CALLERS 4 too.
         std::string config = test::ReadFile(dir_ / "kestrel.cfg");
         config.replace(config.find("CALLERS 3"), 9, "CALLERS 4");
         test::WriteFile(dir_ / "kestrel.cfg", config);
       },
       kTodayStep, "Bad file name or number (CALLERS 4)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : kLists) {
      // Removes a directory or the link itself, not what the link leads to. Without this the old
      // list would be written into /dev/full or against a directory.
      std::filesystem::remove_all(text + name);  // what the case before laid
      test::WriteFile(text + name, Old(name));
    }
    c.lay();
    // The console is shared by the cases and collects its text, so it is emptied before each run.
    console_.transcript.clear();
    console_.errors.clear();
    EXPECT_EQ(Run(), 1);
    // Done before the results are checked, so that a fault not used up cannot reach the next case.
    fs::TEST_ResetFaults();
    EXPECT_EQ(console_.transcript, kBanner + kConfiguration + c.steps);
    // Exactly one message is expected, and it names the file or setting at fault.
    EXPECT_EQ(console_.errors, std::vector<std::string>{c.error});
    if (c.todayWritten) {
      // Written whole, as a run without the failure writes it (compared
      // without printing 9000 rows).
      EXPECT_TRUE(Text("today.ans") ==
                  AnsiList(kTodayOwlsNestAnsiTitle, kCallers))
          << "today.ans is not the whole new list";
      EXPECT_TRUE(Text("today.asc") ==
                  PlainList(kTodayOwlsNestPlainTitle, kCallers))
          << "today.asc is not the whole new list";
    }
    // The other lists as they were (a directory or a device laid in place
    // of one stays what it is).
    for (const char* name : kLists) {
      // rfind with position 0 tests for a beginning: it skips today.ans and today.asc, which were
      // compared with the new lists above.
      if (c.todayWritten && std::string(name).rfind("today", 0) == 0) continue;
      // Looks at the link itself and does not follow it, so a list replaced by a link to /dev/full
      // is passed over; reading that device would yield zero bytes without end.
      if (std::filesystem::is_regular_file(
              std::filesystem::symlink_status(text + name))) {
        EXPECT_EQ(Text(name), Old(name)) << name;
      }
    }
    // The four names and nothing else: a temporary file left behind by a failed run would show up
    // here.
    EXPECT_EQ(test::DirectoryNames(text),
              (std::vector<std::string>{"today.ans", "today.asc", "yest.ans",
                                        "yest.asc"}));
  }
}

}  // namespace
}  // namespace kestrel
