// kestrel --check [switches]: the sysop's dry run after an edit of
// kestrel.cfg. It reads kestrel.cfg and the switches exactly as a run
// would, and reports what a run with those switches would do and what looks
// wrong: every key as read with the files it names (resolved as a run
// resolves them), lines that are no key, the steps in order and the files
// they open. It writes, creates and locks nothing.
#ifndef KESTREL_RUN_CHECK_H_
#define KESTREL_RUN_CHECK_H_

#include <string_view>

#include "base/context.h"

namespace kestrel {

// Writes the report to the console (plain text in a pipe, coloured on a
// terminal). Returns 1 exactly when a run with these switches on a normal
// call (kestrel.tmp holding this node's snapshot, LASTCALL.BBS a caller)
// would end with a fatal error on the board as it is, each "error" line
// quoting that run's fatal line; otherwise 0. What this very call would do
// otherwise, and what does no harm, are "note" lines.
int CheckSetUp(std::string_view command_tail, const RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_RUN_CHECK_H_
