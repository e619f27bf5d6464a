// What a list kind decides: the title text, the centring constant of the
// title and the names of the two list files in the TEXTFILES directory.
#ifndef KESTREL_CALLERS_LIST_KIND_H_
#define KESTREL_CALLERS_LIST_KIND_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "callers/list_step.h"

namespace kestrel {

struct ListKindLayout {
  const char* ansiFile;   // "today.ans", "yest.ans"
  const char* plainFile;  // "today.asc", "yest.asc"
  const char* title;      // "Today's Callers to: ", "Yesterday's Callers to: "
  long long centring;     // 51, 47
};

const ListKindLayout& LayoutOf(ListKind kind);

// The whole part of (centring - L) / 2, L the length of the board name;
// negative for a long board name.
long long TitleIndent(ListKind kind, std::string_view board_name);

// The row number as its signed number text: a blank, then the digits
// (" 1", " 250").
std::string RowNumberText(size_t row);

// The 65 cells of a box edge shared by both lists, from the blank before
// the first corner to the blank after the last: " ┌───┐ ┌──…" with
// `left` and `right` as the corners (┌ ┐ on top, └ ┘ at the bottom).
std::string BoxEdge(char left, char right);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_LIST_KIND_H_
