// The plain callers list: the callers table in a box of code page 437 line
// characters, 69 columns wide, without any escape sequence. Lines end with
// CR LF.
#ifndef KESTREL_CALLERS_PLAIN_LIST_H_
#define KESTREL_CALLERS_PLAIN_LIST_H_

#include <cstddef>
#include <string>

#include "callers/callers_table.h"
#include "callers/list_kind.h"
#include "callers/list_step.h"
#include "textio/textfile.h"

namespace kestrel {

// Writes a plain callers list as its callers are read: the lines above
// the rows when made, a row per Row(), the box bottom at Finish().
class PlainListWriter {
 public:
  PlainListWriter(TextSink& out, ListKind kind, const std::string& board_name);
  PlainListWriter(const PlainListWriter&) = delete;
  PlainListWriter& operator=(const PlainListWriter&) = delete;

  // The row of `cells`, numbered as they say.
  void Row(const RowCells& cells) {
    out_.PrintLineWith(
        [&](std::string& text) { rowLine_.AppendTo(text, cells); });
  }
  void Finish();

  // The same row and its line end laid down at `out`, which has room for
  // longestRow() bytes, for lists that print rows laid down elsewhere;
  // gives its length.
  size_t PutRow(char* out, const RowCells& cells) const {
    return rowLine_.PutAt(out, cells);
  }
  size_t longestRow() const { return rowLine_.size(); }

 private:
  TextSink& out_;
  RowLine rowLine_;
};

// The whole list of a table.
void WritePlainCallersList(TextSink& out, ListKind kind,
                           const std::string& board_name,
                           const CallersTable& table);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_PLAIN_LIST_H_
