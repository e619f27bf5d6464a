// The web pages: a bulletin drawn as a caller's screen shows it, and the
// index that links the bulletins. Each page is one self-contained HTML5
// document in UTF-8: inline CSS and icon, no script, nothing fetched.
#ifndef KESTREL_WEB_WEB_PAGE_H_
#define KESTREL_WEB_WEB_PAGE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "web/ansi_screen.h"
#include "web/web_json.h"

namespace kestrel {

// A link of a page's navigation; `current` marks the page itself.
struct PageLink {
  std::string href;   // "calls.html"
  std::string label;  // UTF-8
  bool current = false;
};

// What a page shows around the screen, all UTF-8 text (escaped here).
struct PageFrame {
  std::string title;    // the document's title
  std::string heading;  // the page's heading: the board and the page
  std::vector<PageLink> nav;
  std::string shows;        // which day or days the page shows
  std::string writtenIso;   // "2027-01-01T21:05:09+01:00"
  std::string writtenText;  // "2027-01-01 21:05:09 (UTC+01:00)"
};

// The figures a page holds beside its screen: a graph's days, each day's
// column of the screen telling its date and counts when pointed at, or a
// callers list's rows; either in a table for screen readers, with the
// numbers whole where the bulletin's columns cut them.
using PageFigures = WebFigures;

// The page of a bulletin's screen, 80 cells a row, each row of cells one
// line of the page's text: the characters are the screen's own, so that
// finding, selecting and copying land on the characters shown. The cells
// scale with the window down to 320 pixels and up to 10 by 20 pixels a
// cell; block and line characters are drawn as areas that join across
// cells.
std::string BulletinPage(const PageFrame& frame, const Screen& screen,
                         const PageFigures& figures);

// The page of a screen whose rows of cells are `rows`, as ScreenRowsOf
// finds them in a page made before of the same bulletin.
std::string BulletinPageOfRows(const PageFrame& frame, std::string_view rows,
                               const PageFigures& figures);

// The rows of cells of a bulletin's page, as the page holds them; empty
// when `page` holds none.
std::string_view ScreenRowsOf(std::string_view page);

// The same page handed to `put` in pieces of about 64 KiB as it is made,
// for a page too long to be held whole (a long callers list).
void StreamBulletinPage(const PageFrame& frame, const Screen& screen,
                        const PageFigures& figures,
                        const std::function<void(std::string_view)>& put);

// A page's navigation as the page holds it, from its start tag to its end
// tag: a run that finds a page with other links puts these in their place.
std::string NavigationHtml(const std::vector<PageLink>& links);
inline constexpr std::string_view kNavigationStart =
    "<nav aria-label=\"Bulletins\">";
inline constexpr std::string_view kNavigationEnd = "</nav>";

// What a bulletin's page is made of beside what it is handed: its style
// sheet and the number of its form, which changes whenever the same
// bulletin would come out as a different page (a new way of drawing the
// cells). A page made before from the same bulletin, the same frame less
// its time, the same figures and this form is the page made now.
inline constexpr int kBulletinPageForm = 2;
std::string_view BulletinPageStyle();

struct IndexLink {
  std::string page;   // "calls.html"
  std::string data;   // "calls.json"
  std::string label;  // "Calls per day"
};

// The index: the board's name as its heading (UTF-8; "Bulletins" when
// empty), a link to each page and its data, and `figures`, lines of text
// (UTF-8) telling today's figures; `written` as in a page's frame.
std::string IndexPage(std::string_view board_name,
                      const std::vector<IndexLink>& links,
                      const std::vector<std::string>& figures = {},
                      std::string_view written_iso = {},
                      std::string_view written_text = {});

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_PAGE_H_
