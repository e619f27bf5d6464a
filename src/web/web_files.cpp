#include "web/web_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/daynumber.h"
#include "platform/file_system.h"
#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/text.h"
#include "textio/textfile.h"
#include "web/ansi_screen.h"
#include "web/web_page.h"
#include "web/web_text.h"

namespace kestrel {

namespace {

struct BulletinNames {
  const char* base;   // "calls": calls.html and calls.json
  const char* kind;   // the JSON's "graph" or "list" value
  const char* label;  // the page's title and the index's link
};

const BulletinNames& NamesOf(WebBulletin bulletin) {
  static const BulletinNames kNames[] = {
      {"calls", "calls", "Calls per day"},
      {"mess", "messages", "Messages per day"},
      {"today", "today", "Today's callers"},
      {"yest", "yesterday", "Yesterday's callers"},
  };
  return kNames[static_cast<int>(bulletin)];
}

constexpr WebBulletin kAllBulletins[] = {WebBulletin::kCalls,
                                         WebBulletin::kMessages,
                                         WebBulletin::kToday,
                                         WebBulletin::kYesterday};

// Written whole, as the bulletins are: a web server serves the old page
// or the new one, never a part.
void WriteWebFile(const std::string& path, std::string_view bytes) {
  ReplaceWholeFile(path, bytes);
}

// True when the file at `path` holds exactly `bytes`. A page that would
// not change is left as it is: most runs change only the data, and a page
// read back costs far less than one replaced. Any failure to read counts
// as a change.
bool HoldsAlready(const std::string& path, std::string_view bytes) {
  fs::Handle handle;
  if (fs::Open(ResolvePath(NormalizeSeparators(path)), fs::Access::kRead,
               fs::Creation::kExisting, handle) != fs::Error::kOk) {
    return false;
  }
  int64_t size = 0;
  bool same = fs::Size(handle, size) == fs::Error::kOk &&
              size == static_cast<int64_t>(bytes.size());
  // In pieces, so that a long list's page costs no second copy.
  char piece[65536];
  for (size_t at = 0; same && at < bytes.size(); at += sizeof piece) {
    size_t want = std::min(sizeof piece, bytes.size() - at);
    size_t done = 0;
    same = fs::Read(handle, static_cast<int64_t>(at), piece, want, done) ==
               fs::Error::kOk &&
           done == want && bytes.compare(at, want, std::string_view(piece, want)) == 0;
  }
  fs::Close(handle);
  return same;
}

// A page or the index, rewritten only when it changes.
void WritePage(const std::string& path, std::string_view bytes) {
  if (!HoldsAlready(path, bytes)) WriteWebFile(path, bytes);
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

std::string PageTitle(WebBulletin bulletin, std::string_view board_name) {
  std::string title = NamesOf(bulletin).label;
  if (!board_name.empty()) title += " \u2013 " + ScreenText(board_name);
  return title;
}

// The page and data of one bulletin.
void WriteBulletinFiles(WebBulletin bulletin, std::string_view ansi,
                        std::string_view plain, const std::string& json,
                        const Settings& settings) {
  const BulletinNames& names = NamesOf(bulletin);
  WriteWebFile(JoinPath(settings.webPath, std::string(names.base) + ".json"), json);
  WritePage(JoinPath(settings.webPath, std::string(names.base) + ".html"),
            BulletinPage(PageTitle(bulletin, settings.boardName),
                         RenderAnsi(ansi), BulletinText(plain)));
}

std::string Head(WebBulletin bulletin, std::string_view board_name,
                 std::string_view written, const char* kind_key) {
  std::string out = "{\n  \"board\": " + JsonString(ScreenText(board_name)) +
                    ",\n  \"written\": " + JsonString(written) + ",\n  \"" +
                    kind_key + "\": " + JsonString(NamesOf(bulletin).kind) +
                    ",\n";
  return out;
}

}  // namespace

void WriteWebIndex(const Settings& settings) {
  std::vector<IndexLink> links;
  for (WebBulletin b : kAllBulletins) {
    const BulletinNames& n = NamesOf(b);
    std::string page = std::string(n.base) + ".html";
    if (!Exists(JoinPath(settings.webPath, page))) continue;
    links.push_back({page, std::string(n.base) + ".json", n.label});
  }
  WritePage(JoinPath(settings.webPath, "index.html"),
            IndexPage(ScreenText(settings.boardName), links));
}

bool WebPagesWanted(const Settings& settings) {
  if (!settings.webPathGiven) return false;
  RequireSetting(settings.webPath, "WEBPATH");
  return true;
}

std::string LocalIsoTime(std::string_view date_text, std::string_view time_text) {
  // "mm-dd-yyyy" and "hh:mm:ss"
  std::string out;
  if (date_text.size() >= 10) {
    out += date_text.substr(6, 4);
    out += '-';
    out += date_text.substr(0, 2);
    out += '-';
    out += date_text.substr(3, 2);
  }
  out += 'T';
  out += time_text;
  return out;
}

std::string IsoDateOfDayNumber(int32_t day_number) {
  // Day numbers are dates of 1900 to 2099; anything else in a damaged
  // kestrel.dat has no date.
  static const int32_t first = DayNumberOf(1, 1, 1900);
  static const int32_t last = DayNumberOf(31, 12, 2099);
  if (day_number < first || day_number > last) return {};
  Date date = DateOfDayNumber(day_number);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month,
                date.day);
  return text;
}

std::string JsonNumber(float value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string GraphJson(WebBulletin bulletin, const WebGraph& graph,
                      std::string_view board_name, std::string_view written) {
  std::string out = Head(bulletin, board_name, written, "graph");
  out += "  \"goal\": " + JsonNumber(graph.goal) + ",\n";
  out += "  \"scaleStep\": " + std::to_string(graph.scaleStep) + ",\n";
  out += "  \"days\": [";
  const char* separator = "\n";
  for (const WebDay& day : graph.days) {
    std::string date = IsoDateOfDayNumber(day.dayNumber);
    out += separator;
    out += "    {\"date\": ";
    out += date.empty() ? std::string("null") : JsonString(date);
    out += ", \"calls\": " + std::to_string(day.calls) +
           ", \"messages\": " + std::to_string(day.messages) + "}";
    separator = ",\n";
  }
  out += "\n  ]\n}\n";
  return out;
}

std::string CallersJson(WebBulletin bulletin,
                        const std::vector<WebCaller>& rows,
                        std::string_view board_name, std::string_view written) {
  std::string out = Head(bulletin, board_name, written, "list");
  out.reserve(out.size() + rows.size() * 140);
  out += "  \"callers\": [";
  const char* separator = "\n";
  size_t number = 0;
  for (const WebCaller& row : rows) {
    ++number;
    out += separator;
    out += "    {\"number\": " + std::to_string(number) +
           ", \"name\": " + JsonString(ScreenText(row.name)) +
           ", \"baud\": " + std::to_string(row.baud) +
           ", \"logon\": " + JsonString(ScreenText(row.logOn)) +
           ", \"logoff\": " + JsonString(ScreenText(row.logOff)) +
           ", \"calls\": " + std::to_string(row.times) +
           ", \"new\": " + (row.times == 1 ? "true" : "false") + "}";
    separator = ",\n";
  }
  out += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

void WriteGraphWeb(WebBulletin bulletin, const WebGraph& graph,
                   std::string_view ansi, std::string_view plain,
                   const Settings& settings, const RunContext& context) {
  std::string written =
      LocalIsoTime(context.clock.DateText(), context.clock.TimeText());
  WriteBulletinFiles(bulletin, ansi, plain,
                     GraphJson(bulletin, graph, settings.boardName, written),
                     settings);
}

void WriteCallersWeb(WebBulletin bulletin, const std::vector<WebCaller>& rows,
                     std::string_view ansi, std::string_view plain,
                     const Settings& settings, const RunContext& context) {
  std::string written =
      LocalIsoTime(context.clock.DateText(), context.clock.TimeText());
  WriteBulletinFiles(bulletin, ansi, plain,
                     CallersJson(bulletin, rows, settings.boardName, written),
                     settings);
}

}  // namespace kestrel
