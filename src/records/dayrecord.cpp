#include "records/dayrecord.h"

#include <algorithm>

#include "textio/path.h"

namespace kestrel {

DayRecord DecodeDayRecord(std::span<const uint8_t, kDayRecordSize> bytes) {
  return {LoadI32(bytes, kDayNumber), LoadI16(bytes, kDayMessages),
          LoadI16(bytes, kDayCalls)};
}

void EncodeDayRecord(const DayRecord& record,
                     std::span<uint8_t, kDayRecordSize> bytes) {
  StoreI32(bytes, kDayNumber, record.DayNumber);
  StoreI16(bytes, kDayMessages, record.Messages);
  StoreI16(bytes, kDayCalls, record.Calls);
}

RecordFile OpenDayHistory(const std::string& program_dir) {
  return RecordFile(JoinPath(program_dir, kDayHistoryFileName), kDayRecordSize,
                    RecordFile::Access::kReadWrite);
}

DayHistory ReadDayHistory(const RecordFile& file) {
  std::array<uint8_t, kDayHistorySize> bytes;
  file.ReadAt(0, bytes.data(), bytes.size());
  DayHistory history;
  for (size_t i = 0; i < history.size(); ++i) {
    history[i] = DecodeDayRecord(RecordAt<kDayRecordSize>(bytes, i));
  }
  return history;
}

namespace {

int16_t SaturatingSum(int16_t count, int32_t added) {
  return static_cast<int16_t>(
      std::clamp<int32_t>(count + added, -32768, 32767));
}

}  // namespace

DayUpdate CountCall(DayHistory& history, int32_t today, int32_t messages,
                    int32_t calls) {
  DayUpdate update;
  auto found = std::find_if(
      history.begin(), history.end(),
      [today](const DayRecord& r) { return r.DayNumber == today; });
  if (found == history.end()) {
    std::move_backward(history.begin(), history.end() - 1, history.end());
    history[0] = DayRecord{today, 0, 0};
    found = history.begin();
    update.newDay = true;
  }
  found->Messages = SaturatingSum(found->Messages, messages);
  found->Calls = SaturatingSum(found->Calls, calls);
  update.record = static_cast<int>(found - history.begin()) + 1;
  return update;
}

void WriteDayUpdate(RecordFile& file, const DayHistory& history,
                    const DayUpdate& update) {
  if (update.newDay) {
    std::array<uint8_t, kDayHistorySize> bytes;
    for (size_t i = 0; i < history.size(); ++i) {
      EncodeDayRecord(history[i], RecordAt<kDayRecordSize>(bytes, i));
    }
    file.WriteAt(0, bytes.data(), bytes.size());
    return;
  }
  std::array<uint8_t, kDayRecordSize> bytes;
  // Records count from 1 and elements from 0: record 3 is history[2], stored at offset 16.
  EncodeDayRecord(history[static_cast<size_t>(update.record - 1)], bytes);
  file.Write(update.record, bytes.data(), bytes.size());
}

}  // namespace kestrel
