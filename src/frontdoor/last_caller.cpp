/*
 * Finds the last caller by visiting the records in turn, each overwriting the one before, and
 * works out times from the stored text. The three ways to read share one template and differ in
 * where the open file comes from; the time functions all rest on TimePartValue.
 */
#include "frontdoor/last_caller.h"

#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel {

namespace {

// Hour and minute of a stored "hh:mm" time.
int MinuteOfDay(std::string_view hh_mm) {
  // The separator at index 2 is skipped: "08:05" gives 8 * 60 + 5 = 485.
  return TimePartValue(hh_mm.substr(0, 2)) * 60 +
         TimePartValue(hh_mm.substr(3, 2));
}

// The last caller of a visit over the whole records, and the shown calls
// among them.
template <class VisitAll>
std::optional<LastCaller> LastCallerOf(VisitAll&& visit_all) {
  LastCaller caller;
  bool any = false;
  visit_all([&](const LastCallRecord& record) {
    // A hidden record is left out of the count but can still be the last caller.
    if (!record.Hidden()) ++caller.shownCalls;
    caller.record = record;
    any = true;
    return true;
  });
  if (!any) return std::nullopt;
  return caller;
}

}  // namespace

std::optional<LastCaller> ReadLastCaller(const std::string& path) {
  RecordFile file(path, kLastCallRecordSize, RecordFile::Access::kReadOnly);
  std::optional<LastCaller> caller = ReadLastCaller(file);
  file.Close();
  return caller;
}

std::optional<LastCaller> ReadLastCaller(const RecordFile& file) {
  return LastCallerOf([&](auto&& visit) { VisitLastCalls(file, visit); });
}

std::optional<LastCaller> ReadLastCaller(LastCallsOfRun& lastcalls) {
  return LastCallerOf([&](auto&& visit) {
    lastcalls.VisitAll(RecordFile::Access::kReadOnly, visit);
  });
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
  // From 23:50 (1430) to 00:10 (10) this gives 10 + (1440 - 1430) = 20. Equal times give 0, raised
  // to 1 below.
  int minutes = t2 >= t1 ? t2 - t1 : t2 + (1440 - t1);
  return minutes == 0 ? 1 : minutes;
}

}  // namespace kestrel
