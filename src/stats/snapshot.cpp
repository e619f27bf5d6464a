#include "stats/snapshot.h"

#include <array>
#include <span>

#include "base/console.h"
#include "platform/system.h"
#include "records/user_files.h"
#include "textio/path.h"
#include "textio/text.h"

namespace kestrel {

namespace {

NodeSnapshot DecodeSnapshot(std::span<const uint8_t, kSnapshotSize> bytes) {
  return {LoadI16(bytes, kSnapshotUserRecord),
          LoadI16(bytes, kSnapshotMsgsAtSnapshot)};
}

void EncodeSnapshot(const NodeSnapshot& snapshot,
                    std::span<uint8_t, kSnapshotSize> bytes) {
  StoreI16(bytes, kSnapshotUserRecord, snapshot.UserRecord);
  StoreI16(bytes, kSnapshotMsgsAtSnapshot, snapshot.MsgsAtSnapshot);
}

}  // namespace

RecordFile OpenSnapshotFile(const std::string& program_dir) {
  return RecordFile(JoinPath(program_dir, kSnapshotFileName),
                    kSnapshotRecordSize, RecordFile::Access::kReadWrite);
}

int64_t SnapshotRecordOf(float node_number, const RecordFile& file) {
  return RecordNumberOf(
      node_number, file.path() + " record of node " + NumberText(node_number));
}

NodeSnapshot ReadSnapshot(const RecordFile& file, int64_t record) {
  // Needs no initial value: RecordFile::Read either fills the whole buffer, with zeros where the
  // file ends, or throws.
  std::array<uint8_t, kSnapshotSize> bytes;
  file.Read(record, bytes.data(), bytes.size());
  return DecodeSnapshot(bytes);
}

void WriteSnapshot(RecordFile& file, int64_t record,
                   const NodeSnapshot& snapshot) {
  std::array<uint8_t, kSnapshotSize> bytes;
  EncodeSnapshot(snapshot, bytes);
  file.Write(record, bytes.data(), bytes.size());
}

StepPlan SnapshotPlan(const Settings& /*settings*/,
                      const std::string& program_dir) {
  StepPlan plan;
  plan.step = Step::kSnapshot;
  // EXITINFO.BBS is opened to read and write; one that may not be written
  // is read.
  plan.files.push_back({"EXITINFO.BBS",
                        kExitInfoFileName,
                        FileUse::kRead,
                        false,
                        PathFrom::kCurrentDir,
                        {},
                        IfMissing::kLostCarrier});
  plan.files.push_back({"kestrel.tmp",
                        JoinPath(program_dir, kSnapshotFileName),
                        FileUse::kWrite,
                        false,
                        PathFrom::kProgramDir,
                        {},
                        IfMissing::kCreated});
  // EXITINFO.BBS is read at once; the node's record is found (35) before
  // the snapshot is written into it.
  plan.files[0].readAt = 15;
  plan.files[1].writeAt = 40;
  plan.nodeRecordFile = 1;
  plan.nodeRecordAt = 35;
  return plan;
}

std::string NoExitInfoWarning(const std::string& current_directory) {
  std::string dir = current_directory;
  // "/bbs/node1", but "/" and "C:\" stay as they are.
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\') &&
      dir[dir.size() - 2] != ':') {
    dir.pop_back();
  }
  if (dir.empty()) dir = "the current directory";
  return "Warning: no EXITINFO.BBS in " + dir +
         "; is this the node's directory?";
}

void SnapshotRun(const Settings& settings, const RunContext& context) {
  ShowProgress(context.console, kStepSnapshot);
  bool missing = false;
  ExitInfo info = ReadExitInfo(kExitInfoFileName, &missing);
  // Read as empty, the snapshot of a lost carrier; most often the node's
  // script started Kestrel in another directory.
  if (missing) context.console.Error(NoExitInfoWarning(os::CurrentDirectory()));
  RecordFile file = OpenSnapshotFile(context.programDir);
  // A snapshot not yet processed is overwritten without notice.
  WriteSnapshot(file, SnapshotRecordOf(settings.nodeNumber, file),
                {info.UserRecord, info.MsgsPosted});
  file.Close();
}

}  // namespace kestrel
