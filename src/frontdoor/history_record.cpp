#include "frontdoor/history_record.h"

#include <cstring>

#include "frontdoor/last_caller.h"
#include "base/daynumber.h"
#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel {

namespace {

void Put16(HistoryRecord& record, size_t offset, int value) {
  auto bits = static_cast<uint16_t>(value);
  record[offset] = static_cast<uint8_t>(bits & 0xFF);
  record[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

void PutText(HistoryRecord& record, size_t offset, std::string_view text) {
  std::memcpy(&record[offset], text.data(), text.size());
}

}  // namespace

HistoryRecord MakeHistoryRecord(const LastCallRecord& caller,
                                std::string_view date_text) {
  HistoryRecord record{};
  Date today = DateOfDateText(date_text);
  Put16(record, 0, today.year);
  Put16(record, 2, today.month);
  Put16(record, 4, today.day);
  Put16(record, 6, LogOnHour(caller));
  Put16(record, 8, LogOnMinute(caller));
  record[20] = 30;
  PutText(record, 21,
          FitText("\xC3\xC4\xAF" + caller.Name().substr(0, 27), 30));
  record[51] = 38;
  PutText(record, 52, FitText(caller.City(), 38));
  Put16(record, 100, CallDuration(caller));
  return record;
}

void AppendHistoryRecord(const std::string& path, const HistoryRecord& record) {
  RecordFile file(path, kHistoryRecordSize, RecordFile::Access::kReadWrite);
  file.Lock();
  double length = static_cast<double>(file.Size());
  file.Write(RecordNumberOf(length / kHistoryRecordSize + 1, path),
             record.data(), record.size());
  file.Close();
}

}  // namespace kestrel
