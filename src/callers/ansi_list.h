// The ANSI callers list: a title line that clears the screen, then a
// shaded panel, 72 cells wide, framing the table with a header row and one
// row per entry. Code page 437 bytes, lines ending with CR LF.
#ifndef KESTREL_CALLERS_ANSI_LIST_H_
#define KESTREL_CALLERS_ANSI_LIST_H_

#include <cstddef>
#include <string>

#include "callers/callers_table.h"
#include "callers/list_kind.h"
#include "callers/list_step.h"
#include "textio/textfile.h"

namespace kestrel {

// Writes an ANSI callers list as its callers are read: the lines above
// the rows when made, a row per Row(), the lines below them at Finish().
class AnsiListWriter {
 public:
  AnsiListWriter(TextSink& out, ListKind kind, const std::string& board_name);
  AnsiListWriter(const AnsiListWriter&) = delete;
  AnsiListWriter& operator=(const AnsiListWriter&) = delete;

  // The row of `cells`, numbered as they say.
  void Row(const RowCells& cells) {
    out_.PrintLineWith(
        [&](std::string& text) { LineOf(cells).AppendTo(text, cells); });
  }
  void Finish();

  // The same row and its line end laid down at `out`, which has room for
  // longestRow() bytes, for lists that print rows laid down elsewhere;
  // gives its length.
  size_t PutRow(char* out, const RowCells& cells) const {
    return LineOf(cells).PutAt(out, cells);
  }
  size_t longestRow() const;

 private:
  const RowLine& LineOf(const RowCells& cells) const {
    // Rows 10, 20, ... 90 are tenth rows; row 100 and later are ordinary.
    const bool tenth =
        cells.row % 10 == 0 && cells.row >= 10 && cells.row <= 90;
    return tenth ? (cells.newCaller ? tenthNewCaller_ : tenth_)
                 : (cells.newCaller ? newCaller_ : ordinary_);
  }

  TextSink& out_;
  // The row line of each class, laid down once.
  RowLine ordinary_;
  RowLine newCaller_;
  RowLine tenth_;
  RowLine tenthNewCaller_;
};

// The whole list of a table.
void WriteAnsiCallersList(TextSink& out, ListKind kind,
                          const std::string& board_name,
                          const CallersTable& table);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_ANSI_LIST_H_
