// The graph step: the four bar-graph bulletins (ANSI and plain, calls and
// messages per day) drawn from the newest 35 records of kestrel.dat.
#ifndef KESTREL_GRAPHS_GRAPH_STEP_H_
#define KESTREL_GRAPHS_GRAPH_STEP_H_

#include <vector>

#include "base/context.h"
#include "base/settings.h"
#include "base/step_plan.h"
#include "records/dayrecord.h"
#include "web/web_files.h"

namespace kestrel {

// Writes the graphs whose path setting is not "NONE" (in any case), each
// with its progress line, in the order ANSI calls, plain calls, ANSI
// messages, plain messages. The days are those of `history` when given (the
// history a processing run of this run just wrote), otherwise read from
// kestrel.dat. An empty one of those paths ends the run before the step
// opens anything. With WEBPATH each ANSI graph written has its page and
// data beside it, its page linking those of `linked` (the pages the run's
// other steps write) without looking them up; gives the pages written.
WebPages GraphStep(const Settings& settings, const RunContext& context,
                   const DayHistory* history = nullptr,
                   const WebPages& linked = {});

// The graph path settings that are not "NONE", in the order of writing.
std::vector<PathSetting> GraphPathSettings(const Settings& settings);

// What the graph step opens: kestrel.dat unless `history_in_hand` (the
// processing run of this run hands its history over), then for calls and
// for messages the ANSI graph, the plain graph and the ANSI graph's web
// data and page. Its graph paths and WEBPATH must not be empty.
StepPlan GraphPlan(const Settings& settings, const std::string& program_dir,
                   bool history_in_hand);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_GRAPH_STEP_H_
