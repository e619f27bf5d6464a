// The processing run after a call: the call and its messages counted into
// today's record of the day history kestrel.dat, the activity-log line with
// /L, the node snapshot cleared.
#ifndef KESTREL_STATS_PROCESSING_H_
#define KESTREL_STATS_PROCESSING_H_

#include "base/context.h"
#include "base/settings.h"

namespace kestrel {

// Returns false when kestrel.tmp is empty (no snapshot was ever stored):
// the report has then been shown and the graphs are not to be written.
bool ProcessingRun(const Settings& settings, const RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_STATS_PROCESSING_H_
