// The node snapshot file kestrel.tmp in the program directory: 8-byte
// records, the record of node n at offset (n - 1) * 8. A snapshot fills the
// first 4 bytes of its record; bytes 4 to 7 are never written or read.
//   offset 0, 2 bytes, signed LE: UserRecord (USERS.BBS record, from 0)
//   offset 2, 2 bytes, signed LE: MsgsAtSnapshot
// Both 0 is the empty snapshot. A record that lies wholly or partly past
// the end of the file reads as if completed with zero bytes, so one past
// the end is the empty snapshot.
//
// The layout lives here rather than with the shared records: only the
// snapshot run and the processing run read or write kestrel.tmp.
#ifndef KESTREL_STATS_SNAPSHOT_H_
#define KESTREL_STATS_SNAPSHOT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/codec.h"
#include "base/context.h"
#include "base/settings.h"
#include "base/step_plan.h"
#include "textio/recordfile.h"

namespace kestrel {

inline constexpr const char kSnapshotFileName[] = "kestrel.tmp";
inline constexpr size_t kSnapshotRecordSize = 8;
inline constexpr size_t kSnapshotSize = 4;  // the bytes a snapshot fills
inline constexpr Field<0, 2> kSnapshotUserRecord;
inline constexpr Field<2, 2> kSnapshotMsgsAtSnapshot;

struct NodeSnapshot {
  int16_t UserRecord = 0;
  int16_t MsgsAtSnapshot = 0;
  bool empty() const { return UserRecord == 0 && MsgsAtSnapshot == 0; }
};

// Opens kestrel.tmp of the program directory for reading and writing.
RecordFile OpenSnapshotFile(const std::string& program_dir);

// The record number of node `node_number` (the /N value, at least 1):
// the nearest whole number, halves to even, with no upper bound but the
// record file's; one too large is the fatal "Bad record number".
int64_t SnapshotRecordOf(float node_number, const RecordFile& file);

NodeSnapshot ReadSnapshot(const RecordFile& file, int64_t record);
// Writes exactly the 4 snapshot bytes of the record.
void WriteSnapshot(RecordFile& file, int64_t record,
                   const NodeSnapshot& snapshot);

// The snapshot run (/T): EXITINFO.BBS of the current directory gives the
// caller's UserRecord and MsgsPosted, stored in this node's record. A
// missing EXITINFO.BBS reads as empty (the snapshot of a lost carrier), is
// not created, and is warned of on the error output.
void SnapshotRun(const Settings& settings, const RunContext& context);

// What the snapshot run opens: EXITINFO.BBS, then kestrel.tmp.
StepPlan SnapshotPlan(const Settings& settings, const std::string& program_dir);

// The warning of a missing EXITINFO.BBS in the current directory (absolute,
// as the platform gives it): "Warning: no EXITINFO.BBS in /bbs/node1; is
// this the node's directory?"
std::string NoExitInfoWarning(const std::string& current_directory);

}  // namespace kestrel

#endif  // KESTREL_STATS_SNAPSHOT_H_
