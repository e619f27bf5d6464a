#include "stats/processing.h"

namespace kestrel {

bool ProcessingRun(const Settings&, RunContext&) { return true; }

}  // namespace kestrel
