#include "frontdoor/frontdoor_step.h"

namespace kestrel {

void FrontDoorStep(const Settings&, RunContext&) {}

}  // namespace kestrel
