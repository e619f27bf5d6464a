/*
 * Gives each kind of list its file names, title and indent, and builds the box edges and row lines
 * that frame the five columns.
 */
#include "callers/list_kind.h"

namespace kestrel {

namespace {

constexpr ListKindLayout kToday{"today.ans", "today.asc",
                                "Today's Callers to: ", 51};
constexpr ListKindLayout kYesterday{"yest.ans", "yest.asc",
                                    "Yesterday's Callers to: ", 47};

}  // namespace

const ListKindLayout& LayoutOf(ListKind kind) {
  return kind == ListKind::kToday ? kToday : kYesterday;
}

// The longer title has the smaller centring: 20 + 51 and 24 + 47 both make 71. An 11-byte name
// indents today's title by (51 - 11) / 2 = 20.
long long TitleIndent(ListKind kind, std::string_view board_name) {
  long long difference =
      LayoutOf(kind).centring - static_cast<long long>(board_name.size());
  // The whole part rounds down, also below 0: (51 - 52) / 2 gives -1.
  return difference >= 0 ? difference / 2 : -((1 - difference) / 2);
}

void AppendBoxEdge(std::string& out, char left, char right) {
  // The five columns: number, name, baud, span, calls.
  for (size_t width : {3, 24, 6, 12, 4}) {
    out += ' ';
    out += left;
    out.append(width, '\xC4');  // ─
    out += right;
  }
  out += ' ';
}

// May be called at most five times, in the order of the widths; each call notes where its blanks
// start.
RowLine& RowLine::Cell() {
  const size_t widths[5] = {sizeof RowCells::number, sizeof RowCells::name,
                            sizeof RowCells::baud, sizeof RowCells::span,
                            sizeof RowCells::calls};
  at_[cells_] = line_.size();
  line_.append(widths[cells_], ' ');
  ++cells_;
  return *this;
}

}  // namespace kestrel
