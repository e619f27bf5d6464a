#include "web/web_files.h"

#include <vector>

#include "base/daynumber.h"

#include "platform/file_system.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/textfile.h"
#include "web/ansi_screen.h"
#include "web/web_page.h"
#include "web/web_stamp.h"
#include "web/web_text.h"
#include "web/web_time.h"

namespace kestrel {

namespace {

// Written whole, as the bulletins are: a web server serves the old page
// or the new one, never a part.
void WriteWhole(TextFile& file, std::string_view bytes) {
  file.Print(bytes);
  file.Close();
}

void WriteWebFile(const std::string& path, std::string_view bytes) {
  TextFile file(path, TextFile::Mode::kReplace);
  WriteWhole(file, bytes);
}

// The index is made every run and left as it is when it would not change
// but for the time it was written at, which keeps its first one: a page
// read back costs far less than one replaced.
void WriteIndexPage(const std::string& path, std::string_view bytes) {
  std::string real;
  fs::Entry entry;
  const size_t time_start = bytes.find("<time datetime=");
  const size_t time_end = bytes.find("</time>", time_start);
  auto holds = [&](const std::string& name) {
    if (time_end == std::string_view::npos) return HoldsAlready(name, bytes);
    std::string there;
    return ReadFileBytes(name, there, bytes.size() + 1) &&
           there.size() == bytes.size() &&
           std::string_view(there).substr(0, time_start) ==
               bytes.substr(0, time_start) &&
           std::string_view(there).substr(time_end) == bytes.substr(time_end);
  };
  if (IsCurrentFile(NormalizeSeparators(path), holds, real, entry)) return;
  TextFile file(path, real, entry);
  WriteWhole(file, bytes);
}

bool Exists(const std::string& path) {
  std::string normal = NormalizeSeparators(path);
  fs::Entry entry;
  std::string real = ResolvePath(normal, normal, &entry);
  // The lookup's own entry settles it unless the name is a link.
  if (entry.kind == fs::Kind::kLink &&
      fs::Look(real, fs::Links::kFollow, entry) != fs::Error::kOk) {
    return false;
  }
  return entry.kind == fs::Kind::kFile;
}

// The page of one bulletin, made and written unless the page there is the
// one it would be. A page of up to this many rows is made whole; a longer
// one (a callers list of more than some thousand callers) is written as it
// is made, so that it is never held whole.
constexpr size_t kRowsOfAWholePage = 2000;

// The page's source: all it shows but the time it was written, which a
// page left as it is keeps. `json` is the page's data less its time.
uint64_t PageSource(const PageFrame& frame, std::string_view ansi,
                    std::string_view json) {
  return SourceDigest({frame.title, frame.heading, frame.shows, ansi, json});
}

// A page there that links other pages than `nav` gets these in their
// place, and its stamp the digest of its bytes; the rest of it stays as it
// is, its time of writing too. The links stand in the page's first piece.
void Relink(const std::string& path, const std::vector<PageLink>& nav) {
  const std::string normal = NormalizeSeparators(path);
  const std::string wanted = NavigationHtml(nav);
  // The first piece, where the links stand after the head.
  char first[8192];
  size_t done = 0;
  fs::Handle handle;
  if (fs::Open(normal, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return;
  }
  const bool read =
      fs::Read(handle, 0, first, sizeof first, done) == fs::Error::kOk;
  fs::Close(handle);
  if (!read) return;
  std::string_view piece(first, done);
  size_t start = piece.find(kNavigationStart);
  size_t end = start == std::string_view::npos
                   ? start
                   : piece.find(kNavigationEnd, start);
  if (end != std::string_view::npos &&
      piece.substr(start, end + kNavigationEnd.size() - start) == wanted) {
    return;
  }
  // Other links, or none in the first piece (a long title before them).
  std::string page;
  if (!ReadFileBytes(normal, page)) return;
  start = page.find(kNavigationStart);
  end = start == std::string::npos ? start : page.find(kNavigationEnd, start);
  if (end == std::string::npos) return;
  const size_t size = end + kNavigationEnd.size() - start;
  if (page.compare(start, size, wanted) == 0) return;
  page.replace(start, size, wanted);
  if (Restamp(page)) ReplaceWholeFile(path, page);
}

// Gives whether it made the page: false for one left as it was.
bool WriteBulletinPage(const WebSite& site, WebBulletin bulletin,
                       const PageFrame& frame, const WebFigures& figures,
                       std::string_view ansi, std::string_view json) {
  const std::string path = JoinPath(site.dir, PageFileName(bulletin));
  const uint64_t source = PageSource(frame, ansi, json);
  std::string real;
  fs::Entry entry;
  auto current = [source](const std::string& name) {
    return IsCurrentPage(name, source);
  };
  if (IsCurrentFile(NormalizeSeparators(path), current, real, entry)) {
    return false;
  }
  std::string page;
  {
    Screen screen = RenderAnsi(ansi);
    if (screen.rows.size() > kRowsOfAWholePage) {
      TextFile file(path, real, entry);
      Digest digest;
      StreamBulletinPage(frame, screen, figures, [&](std::string_view piece) {
        digest.Add(piece);
        file.Print(piece);
      });
      file.Print(StampLine(source, digest.Value()));
      file.Close();
      return true;
    }
    page = BulletinPage(frame, screen, figures);
  }
  Digest digest;
  digest.Add(page);
  page += StampLine(source, digest.Value());
  TextFile file(path, real, entry);
  WriteWhole(file, page);
  return true;
}

// "2027-01-01" of a day number, as a text of the page.
std::string DayOf(int32_t day_number) { return IsoDateOfDayNumber(day_number); }

// Which day or days a page shows.
std::string ShowsText(const WebSite& site, WebBulletin bulletin,
                      const WebFigures& figures) {
  if (figures.graph != nullptr) {
    int count = 0;
    std::string first;
    std::string last;
    for (const WebDay& day : figures.graph->days) {
      std::string date = DayOf(day.dayNumber);
      if (date.empty()) continue;
      ++count;
      if (first.empty()) first = date;
      last = date;
    }
    if (count == 0) return "Shows no day yet.";
    if (count == 1) return "Shows 1 day with calls: " + first + ".";
    std::string text = "Shows the " + std::to_string(count) +
                       " newest days with calls: " + first + " to " + last +
                       ".";
    return text;
  }
  const int32_t today = DayNumberOfDateText(site.moment.dateText);
  return bulletin == WebBulletin::kToday
             ? "Shows today's callers, " + DayOf(today) + "."
             : "Shows yesterday's callers, " + DayOf(today - 1) + ".";
}

// The board's name as a page shows it: UTF-8 of CP437.
std::string BoardText(const WebSite& site) {
  return ScreenText(site.boardName);
}

// The links of a bulletin's page: the index, the page itself, the pages
// of `also` and those there are.
std::vector<PageLink> NavigationOf(const WebSite& site, WebBulletin bulletin,
                                   const WebPages& also) {
  std::vector<PageLink> nav;
  nav.push_back({"index.html", "Index", false});
  for (WebBulletin other : kWebBulletins) {
    const std::string page = PageFileName(other);
    if (other != bulletin && !also.Has(other) &&
        !Exists(JoinPath(site.dir, page))) {
      continue;
    }
    nav.push_back({page, NamesOf(other).label, other == bulletin});
  }
  return nav;
}

PageFrame FrameOf(const WebSite& site, WebBulletin bulletin,
                  const WebFigures& figures) {
  PageFrame frame;
  frame.title = PageTitle(bulletin, site.boardName);
  const std::string board = BoardText(site);
  frame.heading = board.empty() ? std::string(NamesOf(bulletin).label)
                                : board + ": " + NamesOf(bulletin).label;
  // The pages the run's later steps write are linked already.
  frame.nav = NavigationOf(site, bulletin, site.later);
  frame.shows = ShowsText(site, bulletin, figures);
  frame.writtenIso = IsoTimeOf(site.moment);
  frame.writtenText = ShownTimeOf(site.moment);
  return frame;
}

// The data less its "written" line, which changes every run.
std::string_view Before(std::string_view json, size_t& after) {
  const size_t start = json.find("\n  \"written\": ");
  if (start == std::string_view::npos) {
    after = json.size();
    return json;
  }
  after = json.find('\n', start + 1);
  if (after == std::string_view::npos) after = json.size();
  return json.substr(0, start);
}

// A goal as the index tells it: " (goal 10)", nothing for none.
std::string GoalText(const std::optional<float>& goal) {
  if (!goal || !(*goal > 0) || JsonNumber(*goal) == "null") return {};
  return " (goal " + JsonNumber(*goal) + ")";
}

// The figures of a document an earlier run left, for those this run has
// not: the graphs' newest day and goals, today's list's newest caller.
void AddEarlierFigures(const WebSite& site, WebPages& pages) {
  constexpr size_t kEnd = 4096;  // a list document's last lines
  std::string json;
  if (!pages.newestDay) {
    for (WebBulletin graph : {WebBulletin::kCalls, WebBulletin::kMessages}) {
      if (!ReadFileBytes(
              NormalizeSeparators(JoinPath(site.dir, DataFileName(graph))),
              json, 65536)) {
        continue;
      }
      std::optional<GraphFigures> figures = ReadGraphFigures(json);
      if (!figures) continue;
      pages.newestDay = figures->newestDay;
      (graph == WebBulletin::kCalls ? pages.callGoal : pages.messGoal) =
          figures->goal;
    }
  }
  if (!pages.todaysList) {
    const std::string path = NormalizeSeparators(
        JoinPath(site.dir, DataFileName(WebBulletin::kToday)));
    fs::Handle handle;
    int64_t size = 0;
    if (fs::Open(path, fs::Access::kRead, fs::Creation::kExisting, handle) !=
        fs::Error::kOk) {
      return;
    }
    size_t done = 0;
    bool read = fs::Size(handle, size) == fs::Error::kOk;
    if (read) {
      const int64_t from = size > static_cast<int64_t>(kEnd)
                               ? size - static_cast<int64_t>(kEnd)
                               : 0;
      json.resize(static_cast<size_t>(size - from));
      read = fs::Read(handle, from, json.data(), json.size(), done) ==
             fs::Error::kOk;
      json.resize(done);
    }
    fs::Close(handle);
    if (!read) return;
    if (std::optional<std::optional<TodaysCaller>> newest =
            ReadNewestCaller(json)) {
      pages.todaysList = true;
      pages.newestCaller = *newest;
    }
  }
}

std::vector<std::string> IndexFigures(const WebSite& site, WebPages pages) {
  AddEarlierFigures(site, pages);
  std::vector<std::string> lines;
  const int32_t today = DayNumberOfDateText(site.moment.dateText);
  if (pages.newestDay) {
    // The newest day of the graphs is today's only when a call was
    // counted today.
    const bool counted = pages.newestDay->dayNumber == today;
    const int calls = counted ? pages.newestDay->calls : 0;
    const int messages = counted ? pages.newestDay->messages : 0;
    lines.push_back("Today, " + DayOf(today) + ": " + std::to_string(calls) +
                    (calls == 1 ? " call" : " calls") +
                    GoalText(pages.callGoal) + ", " + std::to_string(messages) +
                    (messages == 1 ? " message" : " messages") +
                    GoalText(pages.messGoal) + ".");
  }
  if (pages.todaysList) {
    if (pages.newestCaller) {
      const TodaysCaller& caller = *pages.newestCaller;
      std::string line = "Newest caller in today's list: " + caller.name +
                         ", " + caller.logOn + "\u2013" + caller.logOff +
                         (caller.firstCall ? ", a first call." : ".");
      lines.push_back(line);
    } else {
      lines.push_back("No caller in today's list yet.");
    }
  }
  return lines;
}

}  // namespace

bool WebPages::Any() const {
  for (bool page : written) {
    if (page) return true;
  }
  return false;
}

void WebPages::Add(const WebPages& other) {
  for (size_t i = 0; i < written.size(); ++i) {
    written[i] = written[i] || other.written[i];
    kept[i] = kept[i] || other.kept[i];
  }
  if (other.newestDay) newestDay = other.newestDay;
  if (other.callGoal) callGoal = other.callGoal;
  if (other.messGoal) messGoal = other.messGoal;
  if (other.todaysList) {
    todaysList = true;
    newestCaller = other.newestCaller;
  }
}

bool WebPagesWanted(bool given, std::string_view dir) {
  if (!given) return false;
  RequireSetting(dir, "WEBPATH");
  return true;
}

void WriteBulletinWeb(const WebSite& site, WebBulletin bulletin,
                      const WebFigures& figures, std::string_view ansi,
                      WebPages& pages) {
  const std::string written = IsoTimeOf(site.moment);
  const std::string json =
      figures.graph != nullptr
          ? GraphJson(bulletin, *figures.graph, site.boardName, written)
          : CallersJson(bulletin, *figures.callers, site.boardName, written);
  WriteWebFile(JoinPath(site.dir, DataFileName(bulletin)), json);
  size_t after = 0;
  std::string_view before = Before(json, after);
  std::string source_json(before);
  source_json += std::string_view(json).substr(after);
  if (!WriteBulletinPage(site, bulletin, FrameOf(site, bulletin, figures),
                         figures, ansi, source_json)) {
    pages.kept[static_cast<size_t>(bulletin)] = true;
  }
  pages.Set(bulletin);
  if (figures.graph != nullptr) {
    pages.newestDay = figures.graph->days.back();
    (bulletin == WebBulletin::kCalls ? pages.callGoal : pages.messGoal) =
        figures.graph->goal;
  }
  if (bulletin == WebBulletin::kToday && figures.callers != nullptr) {
    pages.todaysList = true;
    if (!figures.callers->empty()) {
      const WebCaller& last = figures.callers->back();
      pages.newestCaller =
          TodaysCaller{ScreenText(last.name), ScreenText(last.logOn),
                       ScreenText(last.logOff), last.times == 1};
    }
  }
}

void WriteWebIndex(const WebSite& site, const WebPages& written) {
  std::vector<IndexLink> links;
  WebPages there;
  for (WebBulletin b : kWebBulletins) {
    std::string page = PageFileName(b);
    // A page this run wrote is there; any other is looked up.
    if (!written.Has(b) && !Exists(JoinPath(site.dir, page))) continue;
    there.Set(b);
    links.push_back({page, DataFileName(b), NamesOf(b).label});
  }
  // Each page links every page there is: one made before a page of a later
  // run first appeared gets its link. A page made by this run links them
  // already.
  for (WebBulletin b : kWebBulletins) {
    const size_t i = static_cast<size_t>(b);
    if (there.Has(b) && (!written.Has(b) || written.kept[i])) {
      Relink(JoinPath(site.dir, PageFileName(b)), NavigationOf(site, b, there));
    }
  }
  WriteIndexPage(JoinPath(site.dir, "index.html"),
                 IndexPage(BoardText(site), links, IndexFigures(site, written),
                           IsoTimeOf(site.moment), ShownTimeOf(site.moment)));
}

}  // namespace kestrel
