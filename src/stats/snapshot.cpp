#include "stats/snapshot.h"

#include <array>

#include "base/console.h"
#include "base/little_endian.h"
#include "records/user_files.h"
#include "textio/path.h"
#include "textio/text.h"

namespace kestrel {

RecordFile OpenSnapshotFile(const std::string& program_dir) {
  return RecordFile(JoinPath(program_dir, kSnapshotFileName),
                    kSnapshotRecordLength, RecordFile::Access::kReadWrite);
}

int64_t SnapshotRecordOf(float node_number, const RecordFile& file) {
  return RecordNumberOf(node_number,
                        file.path() + " record of node " + NumberText(node_number));
}

NodeSnapshot ReadSnapshot(const RecordFile& file, int64_t record) {
  std::array<unsigned char, kSnapshotLength> bytes;
  file.Read(record, bytes.data(), bytes.size());
  return {LoadI16(&bytes[0]), LoadI16(&bytes[2])};
}

void WriteSnapshot(RecordFile& file, int64_t record,
                   const NodeSnapshot& snapshot) {
  std::array<unsigned char, kSnapshotLength> bytes;
  StoreI16(snapshot.UserRecord, &bytes[0]);
  StoreI16(snapshot.MsgsAtSnapshot, &bytes[2]);
  file.Write(record, bytes.data(), bytes.size());
}

void SnapshotRun(const Settings& settings, const RunContext& context) {
  ShowProgress(context.console, kStepSnapshot);
  ExitInfo info = ReadExitInfo();
  RecordFile file = OpenSnapshotFile(context.programDir);
  // A snapshot not yet processed is overwritten without notice.
  WriteSnapshot(file, SnapshotRecordOf(settings.nodeNumber, file),
                {info.UserRecord, info.MsgsPosted});
  file.Close();
}

}  // namespace kestrel
