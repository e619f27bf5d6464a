#include "web/web_files.h"

#include <cstring>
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

// A file made every run and left as it is when it would not change but
// for the time it was written at, bytes [time_start, time_end) of `bytes`,
// which keeps the time it was first written with: a file read back costs
// far less than one replaced, and a web server's copy in a cache stays
// good. The time is of one width, so an old file of the same bytes but
// its time is of the same size.
void WriteUnlessOnlyItsTimeChanges(const std::string& path,
                                   std::string_view bytes, size_t time_start,
                                   size_t time_end) {
  std::string real;
  fs::Entry entry;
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

// The index's time of writing is its <time> element.
void WriteIndexPage(const std::string& path, std::string_view bytes) {
  const size_t time_start = bytes.find("<time datetime=");
  const size_t time_end = bytes.find("</time>", time_start);
  WriteUnlessOnlyItsTimeChanges(path, bytes, time_start, time_end);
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
// page left as it is keeps: its screen's source (`screen`, the bulletin's
// digest), the frame and `json`, the page's data less its time. The links
// count by their pages (a label follows from its page), so that a page
// left as it is links the pages a page made now would.
uint64_t PageSource(const PageFrame& frame, uint64_t screen,
                    std::string_view json) {
  std::string links;
  for (const PageLink& link : frame.nav) {
    links += link.href;
    links += link.current ? '*' : ' ';
  }
  char digest[sizeof screen];
  std::memcpy(digest, &screen, sizeof digest);
  return SourceDigest({frame.title, frame.heading, frame.shows, links,
                       std::string_view(digest, sizeof digest), json});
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

// The most of a page there whose rows of cells are taken for the page
// made now: a graph's page or a list's of some hundred callers.
constexpr size_t kMostReusedPage = 256 * 1024;

// Made and written unless the page there is the one it would be. A page
// there of the same bulletin gives its rows of cells, which are then not
// drawn again.
void WriteBulletinPage(const WebSite& site, WebBulletin bulletin,
                       const PageFrame& frame, const WebFigures& figures,
                       std::string_view ansi, std::string_view json) {
  const std::string path = JoinPath(site.dir, PageFileName(bulletin));
  const uint64_t screen_source = ScreenDigest(ansi);
  const uint64_t source = PageSource(frame, screen_source, json);
  std::string real;
  fs::Entry entry;
  std::string there;
  PageThere found = PageThere::kOther;
  auto current = [&](const std::string& name) {
    found = LookAtPage(name, source, screen_source, kMostReusedPage, there);
    return found == PageThere::kCurrent;
  };
  if (IsCurrentFile(NormalizeSeparators(path), current, real, entry)) return;
  const std::string_view rows = found == PageThere::kSameScreen
                                    ? ScreenRowsOf(there)
                                    : std::string_view();
  std::string page;
  if (!rows.empty()) {
    page = BulletinPageOfRows(frame, rows, figures);
  } else {
    Screen screen = RenderAnsi(ansi);
    if (screen.rows.size() > kRowsOfAWholePage) {
      TextFile file(path, real, entry);
      Digest digest;
      StreamBulletinPage(frame, screen, figures, [&](std::string_view piece) {
        digest.Add(piece);
        file.Print(piece);
      });
      file.Print(StampLine(source, screen_source, digest.Value()));
      file.Close();
      return;
    }
    page = BulletinPage(frame, screen, figures);
  }
  Digest digest;
  digest.Add(page);
  page += StampLine(source, screen_source, digest.Value());
  TextFile file(path, real, entry);
  WriteWhole(file, page);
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
  // The pages of the run's other steps are linked already.
  frame.nav = NavigationOf(site, bulletin, site.linked);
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
  size_t after = 0;
  std::string_view before = Before(json, after);
  // A document whose data is the same is left as it is, with the time it
  // was written at.
  WriteUnlessOnlyItsTimeChanges(JoinPath(site.dir, DataFileName(bulletin)),
                                json, before.size(), after);
  std::string source_json(before);
  source_json += std::string_view(json).substr(after);
  WriteBulletinPage(site, bulletin, FrameOf(site, bulletin, figures), figures,
                    ansi, source_json);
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
  // run first appeared gets its link. A page this run made or left as it
  // was links them already.
  for (WebBulletin b : kWebBulletins) {
    if (there.Has(b) && !written.Has(b)) {
      Relink(JoinPath(site.dir, PageFileName(b)), NavigationOf(site, b, there));
    }
  }
  WriteIndexPage(JoinPath(site.dir, "index.html"),
                 IndexPage(BoardText(site), links, IndexFigures(site, written),
                           IsoTimeOf(site.moment), ShownTimeOf(site.moment)));
}

}  // namespace kestrel
