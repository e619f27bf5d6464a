// The FrontDoor step (/F): the last caller of LASTCALL.BBS passed to
// FrontDoor as an INBOUND.HIS record (FDHIS), a log line (FDLOG) and the
// LASTCALL.FD record (FDLAST), in that order.
#ifndef KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_
#define KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_

#include "base/context.h"
#include "base/settings.h"
#include "base/step_plan.h"
#include "records/lastcall.h"

namespace kestrel {

// Shows its progress line first. An empty one of its path settings ends the
// run before the step opens anything. The last caller is read from
// `lastcalls`, the run's LASTCALL.BBS.
void FrontDoorStep(const Settings& settings, const RunContext& context,
                   LastCallsOfRun& lastcalls);

// The settings the step opens files by: RAPATH, FRODOPATH with FDHIS or
// FDLAST, FRODOLOG with FDLOG.
std::vector<PathSetting> FrontDoorPathSettings(const Settings& settings);

// What the step opens: LASTCALL.BBS, then INBOUND.HIS (FDHIS), the log
// (FDLOG) and LASTCALL.FD (FDLAST), each under its lock; its path settings
// must not be empty.
StepPlan FrontDoorPlan(const Settings& settings);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_
