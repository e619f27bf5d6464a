// The FrontDoor step (/F): the last caller of LASTCALL.BBS passed to
// FrontDoor as an INBOUND.HIS record (FDHIS), a log line (FDLOG) and the
// LASTCALL.FD record (FDLAST), in that order.
#ifndef KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_
#define KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_

#include "base/context.h"
#include "base/settings.h"
#include "records/lastcall.h"

namespace kestrel {

// Shows its progress line first. The last caller is read from `lastcalls`,
// the run's LASTCALL.BBS.
void FrontDoorStep(const Settings& settings, const RunContext& context,
                   LastCallsOfRun& lastcalls);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_
