// The web pages: a bulletin drawn as a caller's screen shows it, and the
// index that links the bulletins. Each page is one self-contained HTML5
// document in UTF-8: inline CSS, no script, nothing fetched.
#ifndef KESTREL_WEB_WEB_PAGE_H_
#define KESTREL_WEB_WEB_PAGE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "web/ansi_screen.h"

namespace kestrel {

// The screen's cells on black, 80 fixed cells of 10 by 20 pixels a row,
// the first cell's corner 20 pixels in from the page's top and left. The
// cells are drawn by CSS alone (their characters are no text of the
// page); the page's text is the plain bulletin `plain` (CP437, lines
// ending in CR LF) as Unicode with LF line ends, laid transparently over
// the cells, so that selecting, copying and a screen reader get the plain
// bulletin. `title` is UTF-8.
std::string BulletinPage(std::string_view title, const Screen& screen,
                         std::string_view plain);

// The same page handed to `put` in pieces of about 64 KiB as it is made,
// for a page too long to be held whole (a long callers list).
void StreamBulletinPage(std::string_view title, const Screen& screen,
                        std::string_view plain,
                        const std::function<void(std::string_view)>& put);

// What a bulletin's page is made of beside the bulletin and the title:
// its style sheet and the number of its form, which changes whenever the
// same bulletin would come out as a different page (a new way of drawing
// the cells). A page made before from the same bulletin, the same title
// and this form is the page made now.
inline constexpr int kBulletinPageForm = 1;
std::string_view BulletinPageStyle();

struct IndexLink {
  std::string page;   // "calls.html"
  std::string data;   // "calls.json"
  std::string label;  // "Calls per day"
};

// A heading with the board's name (UTF-8; "Bulletins" when empty) and a
// link to each page and its data.
std::string IndexPage(std::string_view board_name,
                      const std::vector<IndexLink>& links);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_PAGE_H_
