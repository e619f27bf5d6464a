// The plain callers list: the callers table in a box of code page 437 line
// characters, 69 columns wide, without any escape sequence. Lines end with
// CR LF.
#ifndef KESTREL_CALLERS_PLAIN_LIST_H_
#define KESTREL_CALLERS_PLAIN_LIST_H_

#include <string>

#include "callers/callers_table.h"
#include "callers/list_step.h"
#include "textio/textfile.h"

namespace kestrel {

void WritePlainCallersList(TextFile& file, ListKind kind,
                           const std::string& board_name,
                           const CallersTable& table);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_PLAIN_LIST_H_
