// What a list kind decides: the title text, the centring constant of the
// title and the names of the two list files in the TEXTFILES directory.
#ifndef KESTREL_CALLERS_LIST_KIND_H_
#define KESTREL_CALLERS_LIST_KIND_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "callers/callers_table.h"
#include "callers/list_step.h"
#include "textio/textfile.h"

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

// Appends the 65 cells of a box edge shared by both lists, from the blank
// before the first corner to the blank after the last: " ┌───┐ ┌──…" with
// `left` and `right` as the corners (┌ ┐ on top, └ ┘ at the bottom).
void AppendBoxEdge(std::string& out, char left, char right);

// A row line of a list laid down once: its literals, with blanks where the
// five cells go. A row is this line with its cells copied over the blanks.
class RowLine {
 public:
  // Room for the longest line (the ANSI one) from the start.
  RowLine() { line_.reserve(320); }

  // Appends bytes of the line before, between or after the cells.
  RowLine& Text(std::string_view bytes) {
    line_.append(bytes);
    return *this;
  }
  // Appends the blanks of the next cell: the number, the name, the baud,
  // the span and the calls, in turn.
  RowLine& Cell();

  // Appends the row of `cells`, without its line end.
  void AppendTo(std::string& out, const RowCells& cells) const {
    const size_t start = out.size();
    out.append(line_);
    PutCells(out.data() + start, cells);
  }

  // The bytes of a row with its line end.
  size_t size() const { return line_.size() + 2; }
  // Lays the row of `cells` and its line end down at `out`, which has room
  // for size() bytes; gives size().
  size_t PutAt(char* out, const RowCells& cells) const {
    std::memcpy(out, line_.data(), line_.size());
    PutCells(out, cells);
    std::memcpy(out + line_.size(), kLineEnd, 2);
    return line_.size() + 2;
  }

 private:
  void PutCells(char* row, const RowCells& cells) const {
    std::memcpy(row + at_[0], cells.number, sizeof cells.number);
    std::memcpy(row + at_[1], cells.name, sizeof cells.name);
    std::memcpy(row + at_[2], cells.baud, sizeof cells.baud);
    std::memcpy(row + at_[3], cells.span, sizeof cells.span);
    std::memcpy(row + at_[4], cells.calls, sizeof cells.calls);
  }

  std::string line_;
  std::array<size_t, 5> at_{};
  size_t cells_ = 0;  // the cells laid down so far
};

}  // namespace kestrel

#endif  // KESTREL_CALLERS_LIST_KIND_H_
