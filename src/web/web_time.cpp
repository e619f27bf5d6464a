/*
 * Writes a Moment as ISO 8601 or as a visitor reads it, both from the same local time and offset
 * texts.
 */
#include "web/web_time.h"

#include <cstdlib>

namespace kestrel {

std::string LocalIsoTime(std::string_view date_text,
                         std::string_view time_text) {
  // "mm-dd-yyyy" and "hh:mm:ss"
  std::string out;
  // A shorter date text gives no date, just "T" and the time; substr(6, 4) could throw on it.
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

std::string UtcOffsetText(int minutes_east) {
  const int minutes = std::abs(minutes_east);
  // The sign comes from the whole number, as the hours of -30 are 0 and carry none.
  std::string out(1, minutes_east < 0 ? '-' : '+');
  // -90 gives 1 and 30, so "-01:30:" before the last colon goes.
  for (int part : {minutes / 60, minutes % 60}) {
    out += static_cast<char>('0' + part / 10 % 10);
    out += static_cast<char>('0' + part % 10);
    out += ':';
  }
  out.pop_back();
  return out;
}

std::string IsoTimeOf(const Moment& moment) {
  return LocalIsoTime(moment.dateText, moment.timeText) +
         UtcOffsetText(moment.utcOffsetMinutes);
}

std::string ShownTimeOf(const Moment& moment) {
  std::string text = LocalIsoTime(moment.dateText, moment.timeText);
  const size_t t = text.find('T');
  if (t != std::string::npos) text[t] = ' ';
  return text + " (UTC" + UtcOffsetText(moment.utcOffsetMinutes) + ")";
}

}  // namespace kestrel
