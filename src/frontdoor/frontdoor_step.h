// The FrontDoor step (/F): the last caller of LASTCALL.BBS passed to
// FrontDoor as an INBOUND.HIS record (FDHIS), a log line (FDLOG) and the
// LASTCALL.FD record (FDLAST), in that order.
#ifndef KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_
#define KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_

#include "run/run.h"
#include "run/settings.h"

namespace kestrel {

// The driver shows the progress line.
void FrontDoorStep(const Settings& settings, RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_FRONTDOOR_STEP_H_
