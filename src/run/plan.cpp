/*
 * Works out from the settings alone which steps a run takes. PlanOf turns the switches into yes/no
 * choices; StepPlansOf collects the plan of each chosen step in run order and adds the index page
 * when one of them writes a web page.
 */
#include "run/plan.h"

#include "callers/list_step.h"
#include "frontdoor/frontdoor_step.h"
#include "graphs/graph_step.h"
#include "stats/processing.h"
#include "stats/snapshot.h"
#include "web/web_files.h"

namespace kestrel {

RunPlan PlanOf(const Settings& settings) {
  RunPlan plan;
  plan.noUsers = settings.usersDir.empty();
  // Without USERS these three stay false whatever the switches say; the front door and the lists
  // do not depend on it.
  if (!plan.noUsers) {
    plan.snapshot = !settings.skipProcessing && settings.snapshotRun;
    // With both /T and /B neither this nor the snapshot is chosen, but the graphs still are unless
    // /NOBULL is given.
    plan.processing = !settings.skipProcessing && !settings.snapshotRun;
    plan.graphs =
        !plan.snapshot && !settings.noGraphs;  // a snapshot run writes none
  }
  plan.frontDoor = settings.frontDoor;
  plan.todaysCallers = settings.todaysCallers;
  plan.yesterdaysCallers = settings.yesterdaysCallers;
  return plan;
}

std::vector<StepPlan> StepPlansOf(const Settings& settings,
                                  const std::string& program_dir) {
  const RunPlan run = PlanOf(settings);
  std::vector<StepPlan> steps;
  if (run.snapshot) steps.push_back(SnapshotPlan(settings, program_dir));
  if (run.processing) steps.push_back(ProcessingPlan(settings, program_dir));
  if (run.graphs)
    steps.push_back(GraphPlan(settings, program_dir, run.processing));
  if (run.frontDoor) steps.push_back(FrontDoorPlan(settings));
  if (run.todaysCallers)
    steps.push_back(CallersListPlan(settings, ListKind::kToday));
  if (run.yesterdaysCallers)
    steps.push_back(CallersListPlan(settings, ListKind::kYesterday));
  // index.html follows the last step that wrote a page.
  bool pages = false;
  // A page is known by its label's ending, so a step's web file must be labelled ".html" to bring
  // in the index.
  for (const StepPlan& step : steps) {
    for (const PlannedFile& file : step.files)
      pages = pages || file.label.ends_with(".html");
  }
  if (pages) {
    StepPlan index;
    index.step = Step::kWebIndex;
    index.reads = {"WEBPATH", "BOARDNAME"};
    index.files.push_back(WebIndexFile(settings.webPath));
    index.files.back().onlyWhenChanged = true;
    steps.push_back(std::move(index));
  }
  return steps;
}

}  // namespace kestrel
