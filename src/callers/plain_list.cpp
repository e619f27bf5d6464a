/*
 * Prints a list from top to bottom: making the writer puts out the title, heads and box top, rows
 * follow from one line template, and Finish() closes the box, so it comes after the last row.
 */
#include "callers/plain_list.h"

#include "callers/list_kind.h"

namespace kestrel {

namespace {

// The literal is split before Baud and Call because their first letters are hex digits and would
// be read into the \xDD escape.
constexpr const char kHeader[] =
    "      \xDD#\xDE      \xDD Name \xDE                \xDD"
    "Baud\xDE  \xDDLogon/Logoff\xDE \xDD"
    "Call\xDE ";

// Cells of 3, 23, 5, 11 and 3 characters, each enclosed by │; all but the
// first are followed by a blank.
RowLine PlainRowLine() {
  RowLine line;
  // The widths add up to 69, as for a box edge: 4 blanks and its 65 cells.
  line.Text("     \xB3").Cell().Text("\xB3 \xB3").Cell();
  line.Text(" \xB3 \xB3").Cell().Text(" \xB3 \xB3").Cell();
  line.Text(" \xB3 \xB3").Cell().Text(" \xB3 ");
  return line;
}

}  // namespace

PlainListWriter::PlainListWriter(TextSink& out, ListKind kind,
                                 const std::string& board_name)
    : out_(out), rowLine_(PlainRowLine()) {
  // A long board name gives a negative indent, which cast to size_t would be huge: (51 - 61) / 2 =
  // -5 prints no blanks.
  long long indent = TitleIndent(kind, board_name);
  out.PrintLineWith([&](std::string& line) {
    line.append(indent > 0 ? static_cast<size_t>(indent) : 0, ' ');
    line += LayoutOf(kind).title;
    line += board_name;
  });
  out.PrintLine("  ");
  out.PrintLine(kHeader);
  out.PrintLineWith([](std::string& line) {
    line += "    ";
    AppendBoxEdge(line, '\xDA', '\xBF');
  });
}

void PlainListWriter::Finish() {
  out_.PrintLineWith([](std::string& line) {
    line += "    ";
    AppendBoxEdge(line, '\xC0', '\xD9');
  });
}

void WritePlainCallersList(TextSink& out, ListKind kind,
                           const std::string& board_name,
                           const CallersTable& table) {
  PlainListWriter writer(out, kind, board_name);
  size_t row = 0;
  for (const CallerEntry& entry : table) writer.Row(RowCells(++row, entry));
  writer.Finish();
}

}  // namespace kestrel
