#include "frontdoor/lastcall_fd.h"

#include <array>
#include <cstring>

#include "base/daynumber.h"
#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel {

namespace {

using FdRecord = std::array<uint8_t, kLastCallFdSize>;

void Put16(FdRecord& record, size_t offset, uint32_t bits) {
  record[offset] = static_cast<uint8_t>(bits & 0xFF);
  record[offset + 1] = static_cast<uint8_t>((bits >> 8) & 0xFF);
}

void Put32(FdRecord& record, size_t offset, uint32_t bits) {
  for (size_t i = 0; i < 4; ++i) {
    record[offset + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
  }
}

void PutText(FdRecord& record, size_t offset, std::string_view text) {
  std::memcpy(&record[offset], text.data(), text.size());
}

}  // namespace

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
  FdRecord record;
  file.Read(1, record.data(), record.size());
  record[0] = last.NameLength() < 30 ? last.NameLength() : 30;
  PutText(record, 1, FitText(last.Name(), 30));
  record[31] = last.CityLength();
  PutText(record, 32, FitText(last.City(), 40));
  Put16(record, 72, 0);
  Put16(record, 74, static_cast<uint32_t>(last.Times()));
  Put16(record, 76, static_cast<uint32_t>(CallDuration(last)));
  Put32(record, 80, static_cast<uint32_t>(LogonTimestamp(date_text, last)));
  Put16(record, 172, static_cast<uint32_t>(caller.shownCalls));
  file.Write(1, record.data(), record.size());
  file.Close();
}

}  // namespace kestrel
