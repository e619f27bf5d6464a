// The board on the web: beside each ANSI bulletin a run writes, its page
// and its data in the WEBPATH directory (calls.html and calls.json,
// mess.*, today.*, yest.*) and index.html linking the pages. The steps
// that write the bulletins hand over the bytes just written and the plain
// figures; nothing here knows how a bulletin is laid out.
#ifndef KESTREL_WEB_WEB_FILES_H_
#define KESTREL_WEB_WEB_FILES_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "web/web_json.h"
#include "web/web_json_read.h"
#include "web/web_names.h"

namespace kestrel {

// The pages a step or a run has written, and today's figures of their
// data for the index.
struct WebPages {
  // Written or left as they were, being the pages the run would make.
  std::array<bool, 4> written{};  // by WebBulletin
  // The newest day of a graph written (calls and messages), with the
  // goals of the graphs written; the newest caller of today's list.
  std::optional<WebDay> newestDay;
  std::optional<float> callGoal;
  std::optional<float> messGoal;
  bool todaysList = false;
  std::optional<TodaysCaller> newestCaller;

  bool Has(WebBulletin bulletin) const {
    return written[static_cast<size_t>(bulletin)];
  }
  void Set(WebBulletin bulletin) {
    written[static_cast<size_t>(bulletin)] = true;
  }
  bool Any() const;
  // The pages of both; the figures of `other` where it has them.
  void Add(const WebPages& other);
};

// Where, for whom and when a run writes the web files.
struct WebSite {
  std::string dir;        // the WEBPATH directory
  std::string boardName;  // BOARDNAME, CP437, possibly empty
  Moment moment;          // the run's one reading of the clock
  // The run's other pages: those its earlier steps wrote and those its
  // later steps are to write, which a page links without looking them up.
  WebPages linked;
};

// No WEBPATH line (`given` false): no pages (false). A WEBPATH that is
// empty or only blanks never means the root: the fatal "Bad file name or
// number (WEBPATH is empty)". Called by a step before it opens anything.
bool WebPagesWanted(bool given, std::string_view dir);

// A bulletin's data (a graph's days or a list's rows, as `figures` holds
// them) and its page: `ansi` is the ANSI bulletin as written. The data is
// written unless the document there differs only in its time of writing;
// the page only when the one there is not the page it would be. Notes the
// page and its figures in `pages`.
void WriteBulletinWeb(const WebSite& site, WebBulletin bulletin,
                      const WebFigures& figures, std::string_view ansi,
                      WebPages& pages);

// index.html: a link to each page there is in the directory (those in
// `written` are, the others are looked up), with its data, and today's
// figures of the run's data. A run writes it once, after its last step,
// when a step wrote a page.
void WriteWebIndex(const WebSite& site, const WebPages& written);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_FILES_H_
