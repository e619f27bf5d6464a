// The check in three parts: run/check_findings.h reads kestrel.cfg, the
// switches and the settings; run/check_board.h judges the files the run's
// steps declare (run/plan.h) against the disk; run/check_report.h prints
// each finding and the verdict.
#include "run/check.h"

#include <string>
#include <vector>

#include "base/settings.h"
#include "run/check_board.h"
#include "run/check_findings.h"
#include "run/check_report.h"
#include "run/command_line.h"
#include "run/plan.h"
#include "textio/fatal.h"

namespace kestrel {

int CheckSetUp(std::string_view command_tail, const RunContext& context) {
  Report report(context.console);
  report.Heading(
      "Kestrel --check: kestrel.cfg and the switches as a run reads them. "
      "Nothing is written.");
  Settings settings;
  ReadSwitches(command_tail, settings);
  report.Gap();
  report.Heading("kestrel.cfg");
  Configuration config;
  if (context.programDir.empty()) {
    report.Fatal("the program directory is unknown; ",
                 std::string(kIllegalFunctionCall) + " (program directory)", 0);
  } else {
    config = ReportConfiguration(report, context.programDir, settings);
  }
  report.Gap();
  report.Heading("Switches");
  ReportSwitches(report, command_tail, settings);
  if (config.read) {
    const std::vector<StepPlan> steps =
        StepPlansOf(settings, context.programDir);
    report.Gap();
    report.Heading("Steps, in order");
    ReportSteps(report, settings, PlanOf(settings), config);
    report.Gap();
    report.Heading("Settings");
    ReportSettings(report, settings, steps, config);
    report.Gap();
    report.Heading("Files");
    ReportFiles(report, settings, steps);
  }
  report.Gap();
  return report.Finish();
}

}  // namespace kestrel
