#include "frontdoor/lastcall_fd.h"

#include <array>

#include "base/daynumber.h"
#include "textio/recordfile.h"

namespace kestrel {

int32_t LogonTimestamp(std::string_view date_text,
                       const LastCallRecord& caller) {
  // Unsigned arithmetic wraps modulo 2^32 like the 32-bit signed sum would.
  auto days = static_cast<uint32_t>(DayNumberOfDateText(date_text) -
                                    DayNumberOf(1, 1, 1970));
  uint32_t seconds = days * 86400u +
                     static_cast<uint32_t>(LogOnHour(caller)) * 3600u +
                     static_cast<uint32_t>(LogOnMinute(caller)) * 60u;
  return static_cast<int32_t>(seconds);
}

void RewriteLastCallFd(const std::string& path, const LastCaller& caller,
                       std::string_view date_text) {
  const LastCallRecord& last = caller.record;
  RecordFile file(path, kLastCallFdSize, RecordFile::Access::kReadWrite);
  file.Lock();
  std::array<uint8_t, kLastCallFdSize> record;
  file.Read(1, record.data(), record.size());
  // Each length byte counts the characters copied: at most 30 of the name,
  // at most 25 of the city (the City field's capacity), whatever a damaged
  // length byte in LASTCALL.BBS says.
  StoreLengthPrefixed(record, kFdName, last.Name());
  StoreLengthPrefixed(record, kFdCity, last.City());
  StoreI16(record, kFdZero, 0);
  StoreU16(record, kFdTimes, static_cast<uint16_t>(last.Times()));
  StoreI16(record, kFdMinutes, static_cast<int16_t>(CallDuration(last)));
  StoreI32(record, kFdLogonTimestamp, LogonTimestamp(date_text, last));
  StoreU16(record, kFdShownCalls, static_cast<uint16_t>(caller.shownCalls));
  file.Write(1, record.data(), record.size());
  file.Close();
}

}  // namespace kestrel
