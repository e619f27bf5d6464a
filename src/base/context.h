// What every step of a run is handed besides the settings record.
#ifndef KESTREL_BASE_CONTEXT_H_
#define KESTREL_BASE_CONTEXT_H_

#include <string>
#include <utility>

#include "base/clock.h"
#include "base/console.h"

namespace kestrel {

struct RunContext {
  // Reads the clock: the run's one moment.
  RunContext(Console& run_console, Clock& clock, std::string program_dir)
      : console(run_console),
        moment(clock.Now()),
        programDir(std::move(program_dir)) {}

  Console& console;
  Moment moment;           // every date and time of the run
  std::string programDir;  // ends in "/"
};

}  // namespace kestrel

#endif  // KESTREL_BASE_CONTEXT_H_
