// The callers-list step: today's or yesterday's callers list, ANSI and
// plain, in the TEXTFILES directory, from LASTCALL.BBS.
#ifndef KESTREL_CALLERS_LIST_STEP_H_
#define KESTREL_CALLERS_LIST_STEP_H_

#include "base/context.h"
#include "base/settings.h"

namespace kestrel {

enum class ListKind { kToday, kYesterday };

// Builds the callers table and writes the list files CALLERS asks for
// (1 ANSI, 2 plain, 3 both), after its progress line.
// RAPATH or TEXTFILES empty ends the run before the step opens anything.
void CallersListStep(const Settings& settings, const RunContext& context,
                     ListKind kind);

// The directory settings the step opens files by: RAPATH, TEXTFILES.
std::vector<PathSetting> CallersListPathSettings(const Settings& settings);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_LIST_STEP_H_
