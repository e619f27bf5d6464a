/*
 * Passes the last caller on to up to three files, each switched by its own setting. The plan lists
 * those files with their paths, and the step takes the paths from it, so what is announced and
 * what is opened agree. Settings are checked before LASTCALL.BBS is read, and without a caller to
 * show no output file is touched.
 */
#include "frontdoor/frontdoor_step.h"

#include <optional>

#include "frontdoor/history_record.h"
#include "frontdoor/last_caller.h"
#include "frontdoor/lastcall_fd.h"
#include "frontdoor/log_line.h"
#include "records/lastcall.h"
#include "textio/path.h"
#include "textio/recordfile.h"

namespace kestrel {

std::vector<PathSetting> FrontDoorPathSettings(const Settings& settings) {
  std::vector<PathSetting> paths = {{"RAPATH", settings.raPath}};
  // Both files lie in the one directory, so either flag requires it, and it is listed once even
  // when both are set.
  if (settings.fdHis || settings.fdLast) {
    paths.push_back({"FRODOPATH", settings.frodoPath});
  }
  if (settings.fdLog) paths.push_back({"FRODOLOG", settings.frodoLog});
  return paths;
}

StepPlan FrontDoorPlan(const Settings& settings) {
  StepPlan plan;
  plan.step = Step::kFrontDoor;
  plan.reads = {"RAPATH", "FRODOPATH", "FRODOLOG", "FDHIS",
                "FDLOG",  "FDLAST",    "SHOWSYSOP"};
  plan.required = FrontDoorPathSettings(settings);
  plan.files.push_back(LastCallFile(settings));
  if (settings.fdHis) {
    // FrontDoorStep() asks for the file by this name under the same flag; change the two together.
    plan.files.push_back({"INBOUND.HIS",
                          JoinPath(settings.frodoPath, kInboundHisFileName),
                          FileUse::kWrite, true, PathFrom::kSetting,
                          "FRODOPATH", IfMissing::kCreated});
  }
  if (settings.fdLog) {
    plan.files.push_back({"FRODOLOG", settings.frodoLog, FileUse::kAppend, true,
                          PathFrom::kSetting, "FRODOLOG", IfMissing::kCreated});
  }
  if (settings.fdLast) {
    plan.files.push_back({"LASTCALL.FD",
                          JoinPath(settings.frodoPath, kLastCallFdFileName),
                          FileUse::kReadWrite, true, PathFrom::kSetting,
                          "FRODOPATH", IfMissing::kCreated});
  }
  return plan;
}

void FrontDoorStep(const Settings& settings, const RunContext& context,
                   LastCallsOfRun& lastcalls) {
  ShowProgress(context.console, kStepFrontDoor);
  const StepPlan plan = FrontDoorPlan(settings);
  RequireSettingsOf(plan);
  std::optional<LastCaller> last = ReadLastCaller(lastcalls);
  // A LASTCALL.BBS without a record has no caller to pass on; the run goes
  // on with the callers lists.
  if (!last) return;
  // Only the last record counts: when it is hidden, no earlier caller is passed on in its place.
  if (last->record.Hidden() && settings.hideSysop) return;
  if (settings.fdHis) {
    AppendHistoryRecord(
        FileOf(plan, "INBOUND.HIS").path,
        MakeHistoryRecord(last->record, context.moment.dateText));
  }
  if (settings.fdLog) {
    AppendLogLine(FileOf(plan, "FRODOLOG").path,
                  LogLine(last->record, context.moment.timeText));
  }
  if (settings.fdLast) {
    // Takes the whole LastCaller, not just its record as the two above do, since the shown-call
    // count is kept beside the record.
    RewriteLastCallFd(FileOf(plan, "LASTCALL.FD").path, *last,
                      context.moment.dateText);
  }
}

}  // namespace kestrel
