// The names of the board's web files: which bulletins have a page, the
// files each one's page and data go to, and the labels a visitor reads.
#ifndef KESTREL_WEB_WEB_NAMES_H_
#define KESTREL_WEB_WEB_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/step_plan.h"

namespace kestrel {

enum class WebBulletin { kCalls, kMessages, kToday, kYesterday };

// In the order of the index's links.
inline constexpr WebBulletin kWebBulletins[] = {
    WebBulletin::kCalls, WebBulletin::kMessages, WebBulletin::kToday,
    WebBulletin::kYesterday};

struct BulletinNames {
  const char* base;   // "calls": calls.html and calls.json
  const char* kind;   // the JSON's "graph" or "list" value
  const char* label;  // the page's title and the index's link
};

const BulletinNames& NamesOf(WebBulletin bulletin);

// "calls.html", "calls.json".
std::string PageFileName(WebBulletin bulletin);
std::string DataFileName(WebBulletin bulletin);

// The data and the page of a bulletin in the WEBPATH directory `dir`, in
// the order they are written; none without a WEBPATH line (`given`).
std::vector<PlannedFile> WebFilesOf(bool given, const std::string& dir,
                                    WebBulletin bulletin);
// index.html, written after the run's last step.
PlannedFile WebIndexFile(const std::string& dir);

// The label, and " – " and the board's name (CP437) when there is one, as
// UTF-8.
std::string PageTitle(WebBulletin bulletin, std::string_view board_name);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_NAMES_H_
