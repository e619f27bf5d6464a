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
// terminal). Returns 1 when something would make a run with these switches
// fail or count wrongly (an "error" line), otherwise 0; "note" lines,
// things a sysop may want to know that do no harm, leave it at 0.
int CheckSetUp(std::string_view command_tail, const RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_RUN_CHECK_H_
