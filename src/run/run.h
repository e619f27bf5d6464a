// One run of Kestrel, from the banner to " Finished!".
#ifndef KESTREL_RUN_RUN_H_
#define KESTREL_RUN_RUN_H_

#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/console.h"
#include "base/settings.h"

namespace kestrel {

// Runs the command tail with the program directory (empty when the path of
// the executable is unknown). Returns the exit code: 0 for a run that ends
// with " Finished!" or a help or version request, 1 after a fatal error,
// whose one line goes to the console's error output. With --check among
// the words, the check of the set-up (run/check.h) and its exit code.
int Run(std::string_view command_tail, const std::string& program_dir,
        Clock& clock, Console& console);

// The steps a run takes, in order, as its settings decide them before any
// file is opened.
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

// The warning before "File not found" when the program directory holds no
// kestrel.cfg: where it is read from, and how a board starts Kestrel.
std::string NoConfigurationWarning(const std::string& program_dir);

// The usage summary of --help, "/?", "-?" and "-h".
std::string UsageText();

}  // namespace kestrel

#endif  // KESTREL_RUN_RUN_H_
