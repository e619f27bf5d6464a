// When a run writes the board's web files, as the data tells it.
#ifndef KESTREL_WEB_WEB_TIME_H_
#define KESTREL_WEB_WEB_TIME_H_

#include <string>
#include <string_view>

namespace kestrel {

// "yyyy-mm-ddThh:mm:ss" of a moment's date and time texts.
std::string LocalIsoTime(std::string_view date_text,
                         std::string_view time_text);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_TIME_H_
