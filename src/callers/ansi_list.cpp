#include "callers/ansi_list.h"

#include <algorithm>
#include <array>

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
  std::array<std::string, 6> literals;
  literals[0] = std::string(kWhiteOnBlack) + kPanelLeft;
  for (size_t column = 0; column < 5; ++column) {
    literals[column] += kWhiteOnGrey;
    literals[column] += " \xB3";
    literals[column] += colours[column];
    std::string& after = literals[column + 1];
    if (column > 0) after += ' ';
    after += kBlackOnGrey;
    after += "\xB3";
  }
  literals[5] += " ";
  literals[5] += kGreyEdge;
  literals[5] += "\xDB";
  return RowLine(literals);
}

std::string TitleLine(ListKind kind, const std::string& board_name) {
  std::string line = "\x1B[2J";
  // A board name too long for the centre leaves the cursor where the
  // clearing put it.
  long long indent = TitleIndent(kind, board_name);
  if (indent >= 0) line += "\x1B[" + std::to_string(indent) + "C";
  line += "\x1B[0;1;47m\xDD \x1B[0;34;47m";
  line += LayoutOf(kind).title;
  line += "\x1B[30m";
  line += board_name;
  line += " \x1B[1m\xDE\x1B[0m";
  return line;
}

std::string HeaderRow() {
  struct Label {
    const char* leadIn;
    const char* text;
    const char* tail;
  };
  static constexpr Label kLabels[] = {
      {" \xDD ", "#", " \xDE"},
      {"    \xDD ", "Name", " \xDE"},
      {"                 \xDD", "Baud", "\xDE"},
      {"  \xDD", "Logon/Logoff", "\xDE"},
      {" \xDD", "Call", "\xDE "},
  };
  std::string line = std::string(kWhiteOnBlack) + kPanelLeft;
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
  return line;
}

}  // namespace

AnsiListWriter::AnsiListWriter(TextSink& out, ListKind kind,
                               const std::string& board_name)
    : out_(out),
      ordinary_(RowLineOf(kOrdinaryRow)),
      newCaller_(RowLineOf(kNewCallerRow)),
      tenth_(RowLineOf(kTenthRow)),
      tenthNewCaller_(RowLineOf(kTenthNewCallerRow)) {
  out.PrintLine(TitleLine(kind, board_name));
  out.PrintLine("  ");
  out.PrintLine("     \x1B[1;37;40m" + std::string(66, '\xDC') +
                "\x1B[0;37;40m\xDC");
  out.PrintLine(HeaderRow());
  out.PrintLine(std::string(kWhiteOnBlack) + kPanelLeft + kWhiteOnGrey +
                BoxEdge('\xDA', '\xBF') + kGreyEdge + "\xDB");
}

size_t AnsiListWriter::longestRow() const {
  return std::max({ordinary_.size(), newCaller_.size(), tenth_.size(),
                   tenthNewCaller_.size()});
}

void AnsiListWriter::Finish() {
  out_.PrintLine(std::string(kWhiteOnBlack) + kPanelLeft + kBlackOnGrey +
                 BoxEdge('\xC0', '\xD9') + kGreyEdge + "\xDB");
  out_.PrintLine("     \x1B[0;37;40m\xDF\x1B[1;30;40m" +
                 std::string(66, '\xDF'));
}

void WriteAnsiCallersList(TextSink& out, ListKind kind,
                          const std::string& board_name,
                          const CallersTable& table) {
  AnsiListWriter writer(out, kind, board_name);
  size_t row = 0;
  for (const CallerEntry& entry : table) writer.Row(RowCells(++row, entry));
  writer.Finish();
}

}  // namespace kestrel
