/*
 * Holds what sets the two kinds of list apart and builds the pieces the list formats share: the
 * title indent, the box edges and the row line whose blanks the cells later overwrite.
 */
#include "callers/list_kind.h"

namespace kestrel {

namespace {

// Centring plus title length is 71 for both kinds (51 + 20, 47 + 24), so a title of another length
// needs its centring changed to match.
constexpr ListKindLayout kToday{"today.ans", "today.asc",
                                "Today's Callers to: ", 51};
constexpr ListKindLayout kYesterday{"yest.ans", "yest.asc",
                                    "Yesterday's Callers to: ", 47};

}  // namespace

const ListKindLayout& LayoutOf(ListKind kind) {
  return kind == ListKind::kToday ? kToday : kYesterday;
}

long long TitleIndent(ListKind kind, std::string_view board_name) {
  long long difference =
      LayoutOf(kind).centring - static_cast<long long>(board_name.size());
  // The whole part rounds down, also below 0: (51 - 52) / 2 gives -1.
  return difference >= 0 ? difference / 2 : -((1 - difference) / 2);
}

std::string RowNumberText(size_t row) { return " " + std::to_string(row); }

std::string BoxEdge(char left, char right) {
  // The widths are those of the RowCells fields, plus one blank after each but the number.
  std::string edge;
  // The five columns: number, name, baud, span, calls.
  for (size_t width : {3, 24, 6, 12, 4}) {
    edge += ' ';
    edge += left;
    edge.append(width, '\xC4');  // ─
    edge += right;
  }
  edge += ' ';
  return edge;
}

RowLine::RowLine(const std::array<std::string, 6>& literals) {
  const size_t widths[5] = {sizeof RowCells::number, sizeof RowCells::name,
                            sizeof RowCells::baud, sizeof RowCells::span,
                            sizeof RowCells::calls};
  line_ = literals[0];
  for (size_t cell = 0; cell < 5; ++cell) {
    // Noted before the blanks are added, so it points at the cell's first byte; colour sequences
    // count as bytes here.
    at_[cell] = line_.size();
    line_.append(widths[cell], ' ');
    line_ += literals[cell + 1];
  }
}

}  // namespace kestrel
