// The steps a run takes, in order, as its settings decide them before any
// file is opened, and what each of them opens: the run follows this plan,
// and kestrel --check judges the board by it.
#ifndef KESTREL_RUN_PLAN_H_
#define KESTREL_RUN_PLAN_H_

#include <string>
#include <vector>

#include "base/settings.h"
#include "base/step_plan.h"

namespace kestrel {

struct RunPlan {
  bool noUsers = false;        // no USERS setting: the no-users report, and
                               // no statistics and no graphs
  bool snapshot = false;       // /T without /B
  bool processing = false;     // neither /T nor /B
  bool graphs = false;         // not after a snapshot run, nor with /NOBULL;
                               // after a processing run only when kestrel.tmp
                               // is not empty
  bool frontDoor = false;      // /F
  bool todaysCallers = false;  // /CT
  bool yesterdaysCallers = false;  // /CY, after today's
};
RunPlan PlanOf(const Settings& settings);

// The steps of a run on a normal call (kestrel.tmp holding this node's
// snapshot), each with what it needs, in the order the run takes them; the
// last is index.html when a step writes a web page.
std::vector<StepPlan> StepPlansOf(const Settings& settings,
                                  const std::string& program_dir);

}  // namespace kestrel

#endif  // KESTREL_RUN_PLAN_H_
