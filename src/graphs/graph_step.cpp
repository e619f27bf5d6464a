#include "graphs/graph_step.h"

namespace kestrel {

void GraphStep(const Settings&, RunContext&) {}

}  // namespace kestrel
