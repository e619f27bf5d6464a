// The board on the web: beside each ANSI bulletin a run writes, its page
// and its data in the WEBPATH directory (calls.html and calls.json,
// mess.*, today.*, yest.*) and index.html linking the pages. The steps
// that write the bulletins hand over the bytes just written and the plain
// figures; nothing here knows how a bulletin is laid out.
#ifndef KESTREL_WEB_WEB_FILES_H_
#define KESTREL_WEB_WEB_FILES_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "web/web_json.h"
#include "web/web_names.h"

namespace kestrel {

// Where and for whom a run writes the web files.
struct WebSite {
  std::string dir;        // the WEBPATH directory
  std::string boardName;  // BOARDNAME, CP437, possibly empty
  Moment moment;          // the run's one reading of the clock
};

// No WEBPATH line (`given` false): no pages (false). A WEBPATH that is
// empty or only blanks never means the root: the fatal "Bad file name or
// number (WEBPATH is empty)". Called by a step before it opens anything.
bool WebPagesWanted(bool given, std::string_view dir);

// A bulletin's data `json` (GraphJson or CallersJson) and its page: `ansi`
// is the ANSI bulletin as written, `plain` the plain bulletin of the same
// figures (written or not). The data is written every time; the page only
// when the one there is not the page it would be.
void WriteBulletinWeb(const WebSite& site, WebBulletin bulletin,
                      std::string_view json, std::string_view ansi,
                      std::string_view plain);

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
void WriteWebIndex(const WebSite& site, const WebPages& written);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_FILES_H_
