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

PlainListWriter::PlainListWriter(TextFile& file, ListKind kind,
                                 const std::string& board_name)
    : file_(file), rowLine_(PlainRowLine()) {
  long long indent = TitleIndent(kind, board_name);
  std::string title(indent > 0 ? static_cast<size_t>(indent) : 0, ' ');
  title += LayoutOf(kind).title;
  title += board_name;
  file.PrintLine(title);
  file.PrintLine("  ");
  file.PrintLine(kHeader);
  file.PrintLine("    " + BoxEdge('\xDA', '\xBF'));
}

void PlainListWriter::Finish() {
  file_.PrintLine("    " + BoxEdge('\xC0', '\xD9'));
}

void WritePlainCallersList(TextFile& file, ListKind kind,
                           const std::string& board_name,
                           const CallersTable& table) {
  PlainListWriter writer(file, kind, board_name);
  size_t row = 0;
  for (const CallerEntry& entry : table) writer.Row(RowCells(++row, entry));
  writer.Finish();
}

}  // namespace kestrel
