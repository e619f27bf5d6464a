#include "frontdoor/history_record.h"

#include "base/daynumber.h"
#include "frontdoor/last_caller.h"
#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel {

HistoryRecord MakeHistoryRecord(const LastCallRecord& caller,
                                std::string_view date_text) {
  HistoryRecord record{};
  Date today = DateOfDateText(date_text);
  StoreI16(record, kHistoryYear, today.year);
  StoreI16(record, kHistoryMonth, today.month);
  StoreI16(record, kHistoryDay, today.day);
  StoreI16(record, kHistoryHour, static_cast<int16_t>(LogOnHour(caller)));
  StoreI16(record, kHistoryMinute, static_cast<int16_t>(LogOnMinute(caller)));
  // Filled to the whole field, so the length bytes say 30 and 38.
  StoreLengthPrefixed(record, kHistoryName,
                      FitText("\xC3\xC4\xAF" + caller.Name().substr(0, 27),
                              kHistoryName.width - 1));
  StoreLengthPrefixed(record, kHistoryCity,
                      FitText(caller.City(), kHistoryCity.width - 1));
  StoreI16(record, kHistoryMinutes, static_cast<int16_t>(CallDuration(caller)));
  return record;
}

void AppendHistoryRecord(const std::string& path,
                         std::span<const uint8_t, kHistoryRecordSize> record) {
  RecordFile file(path, kHistoryRecordSize, RecordFile::Access::kReadWrite);
  file.Lock();
  // The record after the last whole one: a partial record that an append
  // cut short is written over, so no gap of zeros is left behind it.
  const int64_t whole = file.Size() / static_cast<int64_t>(kHistoryRecordSize);
  file.Write(whole + 1, record.data(), record.size());
  file.Close();
}

}  // namespace kestrel
