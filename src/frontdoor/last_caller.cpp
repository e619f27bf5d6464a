#include "frontdoor/last_caller.h"

#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel {

namespace {

// Hour and minute of a stored "hh:mm" time.
int MinuteOfDay(std::string_view hh_mm) {
  return TimePartValue(hh_mm.substr(0, 2)) * 60 +
         TimePartValue(hh_mm.substr(3, 2));
}

}  // namespace

std::optional<LastCaller> ReadLastCaller(const std::string& path) {
  LastCallsOfRun lastcalls(path);
  return ReadLastCaller(lastcalls);
}

std::optional<LastCaller> ReadLastCaller(LastCallsOfRun& lastcalls) {
  LastCaller caller;
  bool any = false;
  lastcalls.VisitAll(RecordFile::Access::kReadOnly, [&](const LastCallRecord& record) {
    if (!record.Hidden()) ++caller.shownCalls;
    caller.record = record;
    any = true;
    return true;
  });
  if (!any) return std::nullopt;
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
