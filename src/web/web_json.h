// The data beside each page: a JSON document of the figures a graph shows
// or of the rows a callers list shows (doc/web.md gives every field).
#ifndef KESTREL_WEB_WEB_JSON_H_
#define KESTREL_WEB_WEB_JSON_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/web_names.h"

namespace kestrel {

// One column of a graph: the day record it shows.
struct WebDay {
  int32_t dayNumber = 0;  // 0: an empty record, no date
  int calls = 0;
  int messages = 0;
};

struct WebGraph {
  std::array<WebDay, 35> days;  // the graph's columns, oldest first
  float goal = 0;
  int scaleStep = 1;
  // Where the columns stand on the bulletin's screen, each two cells wide:
  // the first cell's column and the top row (from 0), and the rows high.
  int screenColumn = 0;
  int screenRow = 0;
  int screenRows = 0;
};

// One row of a callers list, as the list shows it.
struct WebCaller {
  std::string name;  // CP437, as listed
  unsigned baud = 0;
  std::string logOn;   // CP437, the 5 characters listed
  std::string logOff;  // CP437
  int32_t times = 0;   // 1: a new caller
};

// The figures beside a bulletin: a graph's days or a list's rows.
struct WebFigures {
  const WebGraph* graph = nullptr;
  const std::vector<WebCaller>* callers = nullptr;
};

// The documents; `board_name` is CP437, `written` the time text as it
// stands.
std::string GraphJson(WebBulletin bulletin, const WebGraph& graph,
                      std::string_view board_name, std::string_view written);
std::string CallersJson(WebBulletin bulletin,
                        const std::vector<WebCaller>& rows,
                        std::string_view board_name, std::string_view written);

// "yyyy-mm-dd" of a day number of 1900 to 2099, otherwise empty (0 is an
// empty record).
std::string IsoDateOfDayNumber(int32_t day_number);
// The same at `at` (10 bytes); false for any other day number.
bool PutIsoDate(char* at, int32_t day_number);
// A JSON number: shortest form, "null" when not finite.
std::string JsonNumber(float value);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_JSON_H_
