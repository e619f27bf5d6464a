/*
 * Draws the callers list as coloured screen lines. The writer's constructor lays down one row line
 * for each of the four row classes, then prints the title, the panel's top and the header row.
 * Row() only copies the cells into the line of their class, and Finish() closes the panel. Past
 * the five blanks at the left every panel line is 67 cells wide, so a change to the width of one
 * has to be made in the others too.
 */
#include "callers/ansi_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "callers/list_kind.h"

namespace kestrel {

namespace {

// Colours: SGR sequences of a PC text screen.
constexpr const char kWhiteOnBlack[] = "\x1B[0;1;37;40m";
constexpr const char kGreyEdge[] = "\x1B[0;1;30;40m";
constexpr const char kWhiteOnGrey[] = "\x1B[0;1;37;47m";
constexpr const char kBlackOnGrey[] = "\x1B[0;30;47m";
constexpr const char kDarkGreyOnGrey[] = "\x1B[0;1;30;47m";
constexpr const char kYellowOnGrey[] = "\x1B[0;1;33;47m";

constexpr const char kPanelLeft[] = "     \xDB";  // five blanks, █

// The colours of the five columns of one class of row, number first.
using RowColours = std::array<const char*, 5>;

constexpr RowColours kOrdinaryRow{"\x1B[0;1;30;47m", "\x1B[0;1;33;47m",
                                  "\x1B[0;35;47m", "\x1B[0;34;47m",
                                  "\x1B[0;35;47m"};
// The 5 makes the calls cell blink. The blinking stops at the cell's end because the frame colour
// after it starts with 0, which resets all attributes.
constexpr RowColours kNewCallerRow{"\x1B[0;1;30;47m", "\x1B[0;1;33;47m",
                                   "\x1B[0;35;47m", "\x1B[0;34;47m",
                                   "\x1B[0;1;5;31;47m"};
constexpr RowColours kTenthRow{"\x1B[0;30;47m", "\x1B[0;1;37;47m",
                               "\x1B[0;1;35;47m", "\x1B[0;1;34;47m",
                               "\x1B[0;1;35;47m"};
constexpr RowColours kTenthNewCallerRow{"\x1B[0;30;47m", "\x1B[0;1;37;47m",
                                        "\x1B[0;1;35;47m", "\x1B[0;1;34;47m",
                                        "\x1B[0;1;5;31;47m"};

// The row line of a class: each column is " │", its colour, its cell
// (3, 23, 5, 11 and 3 wide, all but the first followed by a blank) and "│";
// the last column ends with "│ ".
RowLine RowLineOf(const RowColours& colours) {
  // Between its two edge blocks a row has 5 * 3 + 45 + 4 + 1 = 65 cells: a blank and two bars per
  // column, the cells, the blanks after four of them and the closing blank.
  RowLine line;
  line.Text(kWhiteOnBlack).Text(kPanelLeft);
  for (size_t column = 0; column < 5; ++column) {
    line.Text(kWhiteOnGrey).Text(" \xB3").Text(colours[column]).Cell();
    if (column > 0) line.Text(" ");
    line.Text(kBlackOnGrey).Text("\xB3");
  }
  line.Text(" ").Text(kGreyEdge).Text("\xDB");
  return line;
}

void AppendTitleLine(std::string& line, ListKind kind,
                     const std::string& board_name) {
  line += "\x1B[2J";
  // A board name too long for the centre leaves the cursor where the
  // clearing put it.
  long long indent = TitleIndent(kind, board_name);
  if (indent >= 0) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, indent);
    line += "\x1B[";
    // to_chars writes no terminating zero, so the digits are taken up to `end`.
    line.append(digits, end);
    line += 'C';
  }
  line += "\x1B[0;1;47m\xDD \x1B[0;34;47m";
  line += LayoutOf(kind).title;
  // Changes the foreground alone, so the board name keeps the grey background of the title.
  line += "\x1B[30m";
  line += board_name;
  line += " \x1B[1m\xDE\x1B[0m";
}

void AppendHeaderRow(std::string& line) {
  struct Label {
    const char* leadIn;
    const char* text;
    const char* tail;
  };
  // With their lead-ins and tails the labels take 6 + 12 + 23 + 16 + 8 = 65 cells, the inner width
  // of a row; a longer label needs fewer blanks before it.
  static constexpr Label kLabels[] = {
      {" \xDD ", "#", " \xDE"},
      {"    \xDD ", "Name", " \xDE"},
      {"                 \xDD", "Baud", "\xDE"},
      {"  \xDD", "Logon/Logoff", "\xDE"},
      {" \xDD", "Call", "\xDE "},
  };
  line += kWhiteOnBlack;
  line += kPanelLeft;
  for (const Label& label : kLabels) {
    line += kWhiteOnGrey;
    line += label.leadIn;
    line += kYellowOnGrey;
    line += label.text;
    line += kDarkGreyOnGrey;
    line += label.tail;
  }
  line += kGreyEdge;
  line += "\xDB";
}

// A box edge in the panel, drawn in `colour`, its corners `left` and
// `right`.
void AppendPanelEdge(std::string& line, const char* colour, char left,
                     char right) {
  line += kWhiteOnBlack;
  line += kPanelLeft;
  line += colour;
  AppendBoxEdge(line, left, right);
  line += kGreyEdge;
  line += "\xDB";
}

}  // namespace

AnsiListWriter::AnsiListWriter(TextSink& out, ListKind kind,
                               const std::string& board_name)
    : out_(out),
      ordinary_(RowLineOf(kOrdinaryRow)),
      newCaller_(RowLineOf(kNewCallerRow)),
      tenth_(RowLineOf(kTenthRow)),
      tenthNewCaller_(RowLineOf(kTenthNewCallerRow)) {
  out.PrintLineWith(
      [&](std::string& line) { AppendTitleLine(line, kind, board_name); });
  out.PrintLine("  ");
  out.PrintLineWith([](std::string& line) {
    line += "     \x1B[1;37;40m";
    // 66 bright half blocks and a dimmer one make 67 cells, the inner 65 and the two edge blocks.
    line.append(66, '\xDC');
    line += "\x1B[0;37;40m\xDC";
  });
  out.PrintLineWith(AppendHeaderRow);
  out.PrintLineWith([](std::string& line) {
    AppendPanelEdge(line, kWhiteOnGrey, '\xDA', '\xBF');
  });
}

size_t AnsiListWriter::longestRow() const {
  // The classes are equally wide on the screen but not in bytes: the column colours take 54 bytes
  // in an ordinary row and 60 in the tenth row of a new caller.
  return std::max({ordinary_.size(), newCaller_.size(), tenth_.size(),
                   tenthNewCaller_.size()});
}

void AnsiListWriter::Finish() {
  out_.PrintLineWith([](std::string& line) {
    AppendPanelEdge(line, kBlackOnGrey, '\xC0', '\xD9');
  });
  out_.PrintLineWith([](std::string& line) {
    line += "     \x1B[0;37;40m\xDF\x1B[1;30;40m";
    line.append(66, '\xDF');
  });
}

void WriteAnsiCallersList(TextSink& out, ListKind kind,
                          const std::string& board_name,
                          const CallersTable& table) {
  AnsiListWriter writer(out, kind, board_name);
  size_t row = 0;
  // Rows count from 1, which the choice of tenth rows relies on. An empty table still gets its
  // header and frame.
  for (const CallerEntry& entry : table) writer.Row(RowCells(++row, entry));
  writer.Finish();
}

}  // namespace kestrel
