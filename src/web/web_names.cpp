/*
 * Derives file names, planned files and titles from one table with an entry for each bulletin, so
 * that the data, the pages and the plan of a run agree on them.
 */
#include "web/web_names.h"

#include "textio/path.h"
#include "web/web_text.h"

namespace kestrel {

const BulletinNames& NamesOf(WebBulletin bulletin) {
  // Indexed by the value of WebBulletin: the entries must stand in the order of the enum, and a
  // new bulletin needs its entry at the same place.
  static const BulletinNames kNames[] = {
      {"calls", "calls", "Calls per day"},
      {"mess", "messages", "Messages per day"},
      {"today", "today", "Today's callers"},
      {"yest", "yesterday", "Yesterday's callers"},
  };
  return kNames[static_cast<int>(bulletin)];
}

std::string PageFileName(WebBulletin bulletin) {
  return std::string(NamesOf(bulletin).base) + ".html";
}

std::string DataFileName(WebBulletin bulletin) {
  return std::string(NamesOf(bulletin).base) + ".json";
}

std::vector<PlannedFile> WebFilesOf(bool given, const std::string& dir,
                                    WebBulletin bulletin) {
  if (!given) return {};
  std::vector<PlannedFile> files;
  // The data comes before the page, and the line after the loop relies on it: back() has to be the
  // page.
  for (const std::string& name :
       {DataFileName(bulletin), PageFileName(bulletin)}) {
    files.push_back({name, JoinPath(dir, name), FileUse::kReplace, false,
                     PathFrom::kSetting, "WEBPATH", IfMissing::kWritten});
  }
  files.back().onlyWhenChanged = true;  // the page; the data every time
  return files;
}

PlannedFile WebIndexFile(const std::string& dir) {
  return {"index.html",       JoinPath(dir, "index.html"),
          FileUse::kReplace,  false,
          PathFrom::kSetting, "WEBPATH",
          IfMissing::kWritten};
}

std::string PageTitle(WebBulletin bulletin, std::string_view board_name) {
  std::string title = NamesOf(bulletin).label;
  if (!board_name.empty()) {
    // The dash is already UTF-8, while the board's name is converted from CP437. Nothing is
    // escaped for HTML here.
    title += " \u2013 ";
    AppendScreenText(title, board_name);
  }
  return title;
}

}  // namespace kestrel
