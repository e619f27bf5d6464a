#include "callers/plain_list.h"

#include "callers/list_kind.h"

namespace kestrel {

namespace {

constexpr const char kHeader[] =
    "      \xDD#\xDE      \xDD Name \xDE                \xDD"
    "Baud\xDE  \xDDLogon/Logoff\xDE \xDD"
    "Call\xDE ";

// Cells of 3, 23, 5, 11 and 3 characters, each enclosed by │; all but the
// first are followed by a blank.
RowLine PlainRowLine() {
  return RowLine({"     \xB3", "\xB3 \xB3", " \xB3 \xB3", " \xB3 \xB3",
                  " \xB3 \xB3", " \xB3 "});
}

}  // namespace

PlainListWriter::PlainListWriter(TextSink& out, ListKind kind,
                                 const std::string& board_name)
    : out_(out), rowLine_(PlainRowLine()) {
  long long indent = TitleIndent(kind, board_name);
  std::string title(indent > 0 ? static_cast<size_t>(indent) : 0, ' ');
  title += LayoutOf(kind).title;
  title += board_name;
  out.PrintLine(title);
  out.PrintLine("  ");
  out.PrintLine(kHeader);
  out.PrintLine("    " + BoxEdge('\xDA', '\xBF'));
}

void PlainListWriter::Finish() {
  out_.PrintLine("    " + BoxEdge('\xC0', '\xD9'));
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
