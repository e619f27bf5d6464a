// When a run writes the board's web files, as the data tells it.
#ifndef KESTREL_WEB_WEB_TIME_H_
#define KESTREL_WEB_WEB_TIME_H_

#include <string>
#include <string_view>

#include "base/clock.h"

namespace kestrel {

// "yyyy-mm-ddThh:mm:ss" of the clock's date and time texts.
std::string LocalIsoTime(std::string_view date_text,
                         std::string_view time_text);
// The same of one moment of the clock, whose date and time are two
// readings: a run at midnight gets the new day with its own time, never
// the old day with the new day's time.
std::string LocalIsoTimeNow(Clock& clock);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_TIME_H_
