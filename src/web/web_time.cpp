#include "web/web_time.h"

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

}  // namespace kestrel
