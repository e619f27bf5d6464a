// What every step of a run is handed besides the settings record.
#ifndef KESTREL_BASE_CONTEXT_H_
#define KESTREL_BASE_CONTEXT_H_

#include <string>

#include "base/clock.h"
#include "base/console.h"

namespace kestrel {

struct RunContext {
  Console& console;
  Clock& clock;
  std::string programDir;  // ends in "/"
};

}  // namespace kestrel

#endif  // KESTREL_BASE_CONTEXT_H_
