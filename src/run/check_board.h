// kestrel --check reading the board: every file the run's steps declare,
// resolved and judged as the run opens it (read, written, appended to,
// replaced whole, created), in the order the run opens them, and the
// records a run's outcome depends on (the node's snapshot, the last
// caller). Nothing is written, created or locked: a file is only looked up,
// asked about, and read.
#ifndef KESTREL_RUN_CHECK_BOARD_H_
#define KESTREL_RUN_CHECK_BOARD_H_

#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/step_plan.h"
#include "platform/file_system.h"
#include "run/check_report.h"

namespace kestrel {

// What the run would meet opening one planned file on the board as it is.
struct FileJudgement {
  std::string real;                    // the path found on disk
  fs::Kind kind = fs::Kind::kMissing;  // links followed
  std::string why;                     // what stands in the way, for the report
  // The fatal line of the open, and of a first read or write that an open
  // which fell back refuses.
  std::optional<std::string> atOpen;
  std::optional<std::string> atRead;
  std::optional<std::string> atWrite;
};

FileJudgement JudgeFile(const PlannedFile& file);

// The files of the steps, step by step in the run's order, on a normal
// call: kestrel.tmp holds this node's snapshot and LASTCALL.BBS a caller.
// What this moment would do otherwise is said as such ("this run would
// skip ...").
void ReportFiles(Report& report, const Settings& settings,
                 const std::vector<StepPlan>& steps);

}  // namespace kestrel

#endif  // KESTREL_RUN_CHECK_BOARD_H_
