// The node snapshot file kestrel.tmp in the program directory: 8-byte
// records, the record of node n at offset (n - 1) * 8. A snapshot fills the
// first 4 bytes of its record; bytes 4 to 7 are never written or read.
//   offset 0, 2 bytes, signed LE: UserRecord (USERS.BBS record, from 0)
//   offset 2, 2 bytes, signed LE: MsgsAtSnapshot
// Both 0 is the empty snapshot; a record past the end reads as empty.
#ifndef KESTREL_STATS_SNAPSHOT_H_
#define KESTREL_STATS_SNAPSHOT_H_

#include "run/run.h"
#include "run/settings.h"

namespace kestrel {

// The snapshot run (/T): EXITINFO.BBS of the current directory gives the
// caller's UserRecord and MsgsPosted, stored in this node's record.
void SnapshotRun(const Settings& settings, RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_STATS_SNAPSHOT_H_
