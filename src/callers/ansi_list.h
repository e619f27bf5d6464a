// The ANSI callers list: a title line that clears the screen, then a
// shaded panel, 72 cells wide, framing the table with a header row and one
// row per entry. Code page 437 bytes, lines ending with CR LF.
#ifndef KESTREL_CALLERS_ANSI_LIST_H_
#define KESTREL_CALLERS_ANSI_LIST_H_

#include <string>

#include "callers/callers_table.h"
#include "callers/list_step.h"
#include "textio/textfile.h"

namespace kestrel {

void WriteAnsiCallersList(TextFile& file, ListKind kind,
                          const std::string& board_name,
                          const CallersTable& table);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_ANSI_LIST_H_
