// The processing run after a call: the call and its messages counted into
// today's record of the day history kestrel.dat, the activity-log line with
// /L, the node snapshot cleared.
#ifndef KESTREL_STATS_PROCESSING_H_
#define KESTREL_STATS_PROCESSING_H_

#include <optional>

#include "base/context.h"
#include "base/settings.h"
#include "base/step_plan.h"
#include "records/dayrecord.h"
#include "textio/recordfile.h"

namespace kestrel {

// kestrel.dat as the processing run left it: flushed to disk and still open
// under its lock, so that no other node's run changes it before the graphs
// are drawn from `history`, the records it holds.
struct ProcessedHistory {
  RecordFile file;
  DayHistory history;
};

// Returns nothing when kestrel.tmp is empty (no snapshot was ever stored):
// the report has then been shown and the graphs are not to be written.
std::optional<ProcessedHistory> ProcessingRun(const Settings& settings,
                                              const RunContext& context);

// What the processing run opens, in order: kestrel.dat (locked until the
// graphs are drawn), USERS.BBS, kestrel.tmp, and with /L kestrel.log.
StepPlan ProcessingPlan(const Settings& settings,
                        const std::string& program_dir);

}  // namespace kestrel

#endif  // KESTREL_STATS_PROCESSING_H_
