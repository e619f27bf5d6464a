#include "callers/list_step.h"

namespace kestrel {

void CallersListStep(const Settings&, RunContext&, ListKind) {}

}  // namespace kestrel
