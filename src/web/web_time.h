// When a run writes the board's web files, as the pages and the data tell
// it: the run's moment in ISO 8601.
#ifndef KESTREL_WEB_WEB_TIME_H_
#define KESTREL_WEB_WEB_TIME_H_

#include <string>
#include <string_view>

#include "base/clock.h"

namespace kestrel {

// "yyyy-mm-ddThh:mm:ss" of a moment's date and time texts.
std::string LocalIsoTime(std::string_view date_text,
                         std::string_view time_text);

// "+hh:mm" or "-hh:mm" of minutes east of UTC.
std::string UtcOffsetText(int minutes_east);

// The moment with its offset: "2027-01-01T21:05:09+01:00".
std::string IsoTimeOf(const Moment& moment);

// The moment as a visitor reads it: "2027-01-01 21:05:09 (UTC+01:00)".
std::string ShownTimeOf(const Moment& moment);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_TIME_H_
