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
  if (settings.fdHis || settings.fdLast) {
    paths.push_back({"FRODOPATH", settings.frodoPath});
  }
  if (settings.fdLog) paths.push_back({"FRODOLOG", settings.frodoLog});
  return paths;
}

void FrontDoorStep(const Settings& settings, const RunContext& context,
                   LastCallsOfRun& lastcalls) {
  ShowProgress(context.console, kStepFrontDoor);
  RequirePathSettings(FrontDoorPathSettings(settings));
  std::optional<LastCaller> last = ReadLastCaller(lastcalls);
  // A LASTCALL.BBS without a record has no caller to pass on; the run goes
  // on with the callers lists.
  if (!last) return;
  if (last->record.Hidden() && settings.hideSysop) return;
  if (settings.fdHis) {
    AppendHistoryRecord(
        JoinPath(settings.frodoPath, kInboundHisFileName),
        MakeHistoryRecord(last->record, context.moment.dateText));
  }
  if (settings.fdLog) {
    AppendLogLine(settings.frodoLog,
                  LogLine(last->record, context.moment.timeText));
  }
  if (settings.fdLast) {
    RewriteLastCallFd(JoinPath(settings.frodoPath, kLastCallFdFileName), *last,
                      context.moment.dateText);
  }
}

}  // namespace kestrel
