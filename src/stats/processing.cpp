#include "stats/processing.h"

#include <utility>
#include <vector>

#include "base/console.h"
#include "base/daynumber.h"
#include "records/dayrecord.h"
#include "records/user_files.h"
#include "stats/activity_log.h"
#include "stats/snapshot.h"
#include "textio/path.h"

namespace kestrel {

StepPlan ProcessingPlan(const Settings& settings,
                        const std::string& program_dir) {
  StepPlan plan;
  plan.step = Step::kProcessing;
  plan.reads = {"USERS", "SHOWSYSOP"};
  plan.files.push_back({"kestrel.dat",
                        JoinPath(program_dir, kDayHistoryFileName),
                        FileUse::kReadWrite,
                        true,
                        PathFrom::kProgramDir,
                        {},
                        IfMissing::kCreated});
  plan.files.push_back(
      {"USERS.BBS", JoinPath(settings.usersDir, kUsersFileName), FileUse::kRead,
       false, PathFrom::kSetting, "USERS", IfMissing::kWarned});
  plan.files.push_back({"kestrel.tmp",
                        JoinPath(program_dir, kSnapshotFileName),
                        FileUse::kReadWrite,
                        false,
                        PathFrom::kProgramDir,
                        {},
                        IfMissing::kCreated});
  if (settings.logCall) {
    plan.files.push_back({"kestrel.log",
                          JoinPath(program_dir, kActivityLogFileName),
                          FileUse::kAppend,
                          true,
                          PathFrom::kProgramDir,
                          {},
                          IfMissing::kCreated});
  }
  // The order of the run below: kestrel.dat is written at once when it is
  // empty, the node's record is found (40), the snapshot read (45), the
  // user's record number taken (50) and the record read (51), the history
  // read (52) and written (55), kestrel.log appended to (60) and the
  // snapshot cleared (65).
  PlannedFile& history = plan.files[0];
  history.readAt = 52;
  history.writeAt = 55;
  history.writeAtWhenEmpty = 35;
  plan.files[1].readAt = 51;
  PlannedFile& snapshots = plan.files[2];
  snapshots.readAt = 45;
  snapshots.writeAt = 65;
  snapshots.leftByTheCall = true;
  if (settings.logCall) plan.files[3].openAt = plan.files[3].writeAt = 60;
  plan.nodeRecordFile = 2;
  plan.nodeRecordAt = 40;
  plan.userRecordFile = 1;
  plan.userRecordAt = 50;
  return plan;
}

std::optional<ProcessedHistory> ProcessingRun(const Settings& settings,
                                              const RunContext& context) {
  ShowProgress(context.console, kStepProcessing);
  // The history is read, changed and written under its lock, held until
  // the file is closed at the end of the run, so that runs of other nodes
  // processing calls at the same moment wait rather than lose a count.
  RecordFile history_file = OpenDayHistory(context.programDir);
  history_file.Lock();
  RecordFile users = OpenUsersFile(settings.usersDir);
  WarnIfCreated(context.console, users, "USERS");
  RecordFile snapshots = OpenSnapshotFile(context.programDir);

  if (snapshots.Size() == 0) {
    ShowNoSnapshotError(context.console);
    return std::nullopt;  // the files close unwritten; kestrel.dat may stay
                          // empty
  }
  if (history_file.Size() == 0) {
    const std::vector<unsigned char> empty(kDayHistorySize, 0);
    history_file.WriteAt(0, empty.data(), empty.size());
  }

  const int32_t today = DayNumberOfDateText(context.moment.dateText);
  const int64_t node_record = SnapshotRecordOf(settings.nodeNumber, snapshots);
  const NodeSnapshot snapshot = ReadSnapshot(snapshots, node_record);
  const RaUser user = ReadUser(users, snapshot.UserRecord);

  // Compared as signed 16-bit counts: a counter that passed 32767 during
  // the call reads as negative and gives 0.
  int32_t messages = user.MsgsPosted > snapshot.MsgsAtSnapshot
                         ? int32_t{user.MsgsPosted} - snapshot.MsgsAtSnapshot
                         : 0;
  int32_t calls = 1;
  if (settings.hideSysop && BitTest(user.Attribute2, kHiddenBit) != 0) {
    calls = 0;  // a hidden user's messages still count
  }
  std::string name = user.Name;
  if (snapshot.empty()) {  // no snapshot since the last call: lost carrier
    messages = 0;
    calls = 0;
    name = kLostCarrierName;
  }

  DayHistory history = ReadDayHistory(history_file);
  const DayUpdate update = CountCall(history, today, messages, calls);
  WriteDayUpdate(history_file, history, update);

  if (settings.logCall) {
    AppendCallLine(
        context.programDir, context.moment.timeText,
        {today, name, messages, snapshot.MsgsAtSnapshot, user.MsgsPosted,
         history[static_cast<size_t>(update.record - 1)]});
  }

  // Cleared for every processed call, counted or not; after an error above
  // the snapshot stays filled.
  WriteSnapshot(snapshots, node_record, NodeSnapshot{});
  snapshots.Close();
  users.Close();
  // Flushed now; closed, and its lock given up, once the graphs are drawn
  // from the history as written.
  history_file.Flush();
  return ProcessedHistory{std::move(history_file), history};
}

}  // namespace kestrel
