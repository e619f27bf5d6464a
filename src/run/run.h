// One run of Kestrel, from the banner to " Finished!".
#ifndef KESTREL_RUN_RUN_H_
#define KESTREL_RUN_RUN_H_

#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/console.h"

namespace kestrel {

// Runs the command tail with the program directory (empty when the path of
// the executable is unknown). Returns the exit code: 0 for a run that ends
// with " Finished!" or a help or version request, 1 after a fatal error,
// whose one line goes to the console's error output. With --check among
// the words, the check of the set-up (run/check.h) and its exit code.
int Run(std::string_view command_tail, const std::string& program_dir,
        Clock& clock, Console& console);

// The warning before "File not found" when the program directory holds no
// kestrel.cfg: where it is read from, and how a board starts Kestrel.
std::string NoConfigurationWarning(const std::string& program_dir);

// The usage summary of --help, "/?", "-?" and "-h".
std::string UsageText();

}  // namespace kestrel

#endif  // KESTREL_RUN_RUN_H_
