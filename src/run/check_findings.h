// What kestrel --check finds in kestrel.cfg, the switches and the settings
// as a run reads them: lines that are no key, keys written oddly, switches
// that are ignored, the steps the run takes, every key as read. The files
// the steps open are judged in run/check_board.h.
#ifndef KESTREL_RUN_CHECK_FINDINGS_H_
#define KESTREL_RUN_CHECK_FINDINGS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "base/step_plan.h"
#include "run/check_report.h"
#include "run/plan.h"

namespace kestrel {

// What kestrel.cfg says, line by line, into the settings as a run reads
// them. `keyLines` gets the line of each key that the run takes.
struct Configuration {
  bool read = false;
  std::map<std::string_view, int> keyLines;
  // The run's warning when kestrel.cfg sets no USERS directory.
  std::string noUsersWarning;
};

// The place in the run of the step at `index` among the run's steps, for
// Report::Fatal: kestrel.cfg comes first, each step after the one before.
inline long long StepOrder(size_t index) {
  return 1000000000LL * (static_cast<long long>(index) + 1);
}

// kestrel.cfg of the program directory, read into `settings`.
Configuration ReportConfiguration(Report& report,
                                  const std::string& program_dir,
                                  Settings& settings);
// The words of the command tail as the run reads them.
void ReportSwitches(Report& report, std::string_view tail,
                    const Settings& settings);
// The steps the run takes, in order.
void ReportSteps(Report& report, const Settings& settings, const RunPlan& plan,
                 const Configuration& config);
// Every key as read; a setting a step requires and does not have is an
// error.
void ReportSettings(Report& report, const Settings& settings,
                    const std::vector<StepPlan>& steps,
                    const Configuration& config);

// True when a path begins with a DOS drive letter ("C:").
bool HasDriveLetter(std::string_view path);

}  // namespace kestrel

#endif  // KESTREL_RUN_CHECK_FINDINGS_H_
