// The board on the web: beside each ANSI bulletin a run writes, its page
// and its data in the WEBPATH directory (calls.html and calls.json,
// mess.*, today.*, yest.*) and index.html linking the pages. The steps
// that write the bulletins hand over the bytes just written and the plain
// figures; nothing here knows how a bulletin is laid out.
#ifndef KESTREL_WEB_WEB_FILES_H_
#define KESTREL_WEB_WEB_FILES_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/settings.h"
#include "base/step_plan.h"

namespace kestrel {

// No WEBPATH line: no pages (false). A WEBPATH that is empty or only
// blanks never means the root: the fatal "Bad file name or number
// (WEBPATH is empty)". Called by a step before it opens anything.
bool WebPagesWanted(const Settings& settings);

enum class WebBulletin { kCalls, kMessages, kToday, kYesterday };

// The data and the page of a bulletin in the WEBPATH directory, in the
// order they are written (none without a WEBPATH line).
std::vector<PlannedFile> WebFilesOf(const Settings& settings,
                                    WebBulletin bulletin);
// index.html, written after the run's last step.
PlannedFile WebIndexFile(const Settings& settings);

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
};

// `ansi` is the ANSI graph as written, `plain` the plain graph of the same
// figures (written or not).
void WriteGraphWeb(WebBulletin bulletin, const WebGraph& graph,
                   std::string_view ansi, std::string_view plain,
                   const Settings& settings, const RunContext& context);

// One row of a callers list, as the list shows it.
struct WebCaller {
  std::string name;  // CP437, as listed
  unsigned baud = 0;
  std::string logOn;   // CP437, the 5 characters listed
  std::string logOff;  // CP437
  int32_t times = 0;   // 1: a new caller
};

void WriteCallersWeb(WebBulletin bulletin, const std::vector<WebCaller>& rows,
                     std::string_view ansi, std::string_view plain,
                     const Settings& settings, const RunContext& context);

// The pages a step or a run has written.
struct WebPages {
  std::array<bool, 4> written{};  // by WebBulletin
  bool Has(WebBulletin bulletin) const {
    return written[static_cast<size_t>(bulletin)];
  }
  void Set(WebBulletin bulletin) {
    written[static_cast<size_t>(bulletin)] = true;
  }
  bool Any() const;
  void Add(const WebPages& other);
};

// index.html: a link to each page there is in the directory (those in
// `written` are, the others are looked up), with its data. A run writes
// it once, after its last step, when a step wrote a page.
void WriteWebIndex(const Settings& settings, const WebPages& written);

// The JSON documents, for the tests.
std::string GraphJson(WebBulletin bulletin, const WebGraph& graph,
                      std::string_view board_name, std::string_view written);
std::string CallersJson(WebBulletin bulletin,
                        const std::vector<WebCaller>& rows,
                        std::string_view board_name, std::string_view written);

// "yyyy-mm-ddThh:mm:ss" of a moment's date and time texts.
std::string LocalIsoTime(std::string_view date_text,
                         std::string_view time_text);
// "yyyy-mm-dd" of a day number of 1900 to 2099, otherwise empty (0 is an
// empty record).
std::string IsoDateOfDayNumber(int32_t day_number);
// A JSON number: shortest form, "null" when not finite.
std::string JsonNumber(float value);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_FILES_H_
