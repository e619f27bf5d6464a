#include "web/web_time.h"

#include <utility>

namespace kestrel {

std::string LocalIsoTime(std::string_view date_text,
                         std::string_view time_text) {
  // "mm-dd-yyyy" and "hh:mm:ss"
  std::string out;
  if (date_text.size() >= 10) {
    out += date_text.substr(6, 4);
    out += '-';
    out += date_text.substr(0, 2);
    out += '-';
    out += date_text.substr(3, 2);
  }
  out += 'T';
  out += time_text;
  return out;
}

std::string LocalIsoTimeNow(Clock& clock) {
  std::string date = clock.DateText();
  std::string time = clock.TimeText();
  // The day moved on between the two readings: the time read then may be
  // the old day's or the new one's, so it is read again with the new day.
  std::string date_after = clock.DateText();
  if (date_after != date) {
    date = std::move(date_after);
    time = clock.TimeText();
  }
  return LocalIsoTime(date, time);
}

}  // namespace kestrel
