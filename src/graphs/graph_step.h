// The graph step: the four bar-graph bulletins (ANSI and plain, calls and
// messages per day) drawn from the newest 35 records of kestrel.dat.
#ifndef KESTREL_GRAPHS_GRAPH_STEP_H_
#define KESTREL_GRAPHS_GRAPH_STEP_H_

#include <vector>

#include "base/context.h"
#include "base/settings.h"
#include "records/dayrecord.h"
#include "web/web_files.h"

namespace kestrel {

// Writes the graphs whose path setting is not "NONE" (in any case), each
// with its progress line, in the order ANSI calls, plain calls, ANSI
// messages, plain messages. The days are those of `history` when given (the
// history a processing run of this run just wrote), otherwise read from
// kestrel.dat. An empty one of those paths ends the run before the step
// opens anything. With WEBPATH each ANSI graph written has its page and
// data beside it, its page linking those of `later` (the pages later steps
// of the run write); gives the pages written.
WebPages GraphStep(const Settings& settings, const RunContext& context,
                   const DayHistory* history = nullptr,
                   const WebPages& later = {});

// The graph path settings that are not "NONE", in the order of writing.
std::vector<PathSetting> GraphPathSettings(const Settings& settings);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_GRAPH_STEP_H_
