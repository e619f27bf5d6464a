#include "stats/snapshot.h"

namespace kestrel {

void SnapshotRun(const Settings&, RunContext&) {}

}  // namespace kestrel
