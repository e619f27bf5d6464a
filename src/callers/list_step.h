// The callers-list step: today's or yesterday's callers list, ANSI and
// plain, in the TEXTFILES directory, from LASTCALL.BBS.
#ifndef KESTREL_CALLERS_LIST_STEP_H_
#define KESTREL_CALLERS_LIST_STEP_H_

#include "base/context.h"
#include "base/settings.h"
#include "base/step_plan.h"
#include "records/lastcall.h"
#include "web/web_files.h"

namespace kestrel {

enum class ListKind { kToday, kYesterday };

// Writes the list files CALLERS asks for (1 ANSI, 2 plain, 3 both) from
// the callers table of `lastcalls`, the run's LASTCALL.BBS, after its
// progress line. The rows are written as the records are read, so a list
// of any length takes the same memory.
// RAPATH or TEXTFILES empty ends the run before the step opens anything.
// With WEBPATH an ANSI list written has its page and data beside it, its
// page linking those of `linked` (the pages the run's other steps write)
// without looking them up; gives the pages written.
WebPages CallersListStep(const Settings& settings, const RunContext& context,
                         ListKind kind, LastCallsOfRun& lastcalls,
                         const WebPages& linked = {});

// The pages the list steps of the kinds asked for write with WEBPATH:
// those of the lists with an ANSI form (CALLERS 1 or 3).
WebPages CallersListPages(const Settings& settings, bool today, bool yesterday);

// Today's lists, then yesterday's, without WEBPATH, as the two steps one
// after the other give them: the same progress lines, files and errors,
// each at the same place, both kinds written from one reading of
// LASTCALL.BBS.
void CallersListsStep(const Settings& settings, const RunContext& context,
                      LastCallsOfRun& lastcalls);

// The directory settings the step opens files by: RAPATH, TEXTFILES.
std::vector<PathSetting> CallersListPathSettings(const Settings& settings);

// What the step of one kind opens: LASTCALL.BBS, then the list files
// CALLERS asks for and with WEBPATH the ANSI list's web data and page. A
// CALLERS that is not 1, 2 or 3 ends the step after LASTCALL.BBS with "Bad
// file name or number (CALLERS 0)". RAPATH, TEXTFILES and WEBPATH must not
// be empty.
StepPlan CallersListPlan(const Settings& settings, ListKind kind);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_LIST_STEP_H_
