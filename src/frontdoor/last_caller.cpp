#include "frontdoor/last_caller.h"

#include <algorithm>
#include <vector>

#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel {

namespace {

// The records are counted in reads of 555 records (65490 bytes), so a file
// of many thousand calls costs a few hundred reads, not one per record.
constexpr int64_t kRecordsPerRead = 555;

// Hour and minute of a stored "hh:mm" time.
int MinuteOfDay(std::string_view hh_mm) {
  return TimePartValue(hh_mm.substr(0, 2)) * 60 +
         TimePartValue(hh_mm.substr(3, 2));
}

}  // namespace

std::optional<LastCaller> ReadLastCaller(const std::string& path) {
  RecordFile file(path, kLastCallRecordSize, RecordFile::Access::kReadOnly);
  std::optional<LastCaller> caller = ReadLastCaller(file);
  file.Close();
  return caller;
}

std::optional<LastCaller> ReadLastCaller(RecordFile& file) {
  constexpr int64_t kLength = static_cast<int64_t>(kLastCallRecordSize);
  int64_t size = file.Size();
  int64_t last = RoundHalfEven(static_cast<double>(size) / kLength);
  if (last < 1) return std::nullopt;

  LastCaller caller;
  // k <= size / 118 holds exactly for the records that lie wholly in the
  // file.
  int64_t whole = size / kLength;
  std::vector<uint8_t> chunk(static_cast<size_t>(kRecordsPerRead * kLength));
  for (int64_t first = 0; first < whole; first += kRecordsPerRead) {
    int64_t n = std::min(kRecordsPerRead, whole - first);
    file.ReadAt(first * kLength, chunk.data(),
                static_cast<size_t>(n * kLength));
    for (int64_t i = 0; i < n; ++i) {
      if (chunk[static_cast<size_t>(i * kLength + 117)] != 1)
        ++caller.shownCalls;
    }
  }
  file.Read(last, caller.record.bytes.data(), kLastCallRecordSize);
  return caller;
}

int TimePartValue(std::string_view two_characters) {
  // Two characters hold at most 99 in magnitude.
  return static_cast<int>(RoundHalfEven(NumericValue(two_characters)));
}

int LogOnHour(const LastCallRecord& caller) {
  return TimePartValue(caller.LogOn().substr(0, 2));
}

int LogOnMinute(const LastCallRecord& caller) {
  return TimePartValue(caller.LogOn().substr(3, 2));
}

int CallDuration(const LastCallRecord& caller) {
  int t1 = MinuteOfDay(caller.LogOn());
  int t2 = MinuteOfDay(caller.LogOff());
  int minutes = t2 >= t1 ? t2 - t1 : t2 + (1440 - t1);
  return minutes == 0 ? 1 : minutes;
}

}  // namespace kestrel
