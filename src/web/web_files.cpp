#include "web/web_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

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

constexpr WebBulletin kAllBulletins[] = {
    WebBulletin::kCalls, WebBulletin::kMessages, WebBulletin::kToday,
    WebBulletin::kYesterday};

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

// True when the file `real` (a link followed) holds exactly `bytes`. The
// index is made every run and left as it is when it would not change: a
// page read back costs far less than one replaced. Any failure to open or
// read counts as a change.
bool HoldsAlready(const std::string& real, std::string_view bytes) {
  fs::Handle handle;
  if (fs::Open(real, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return false;
  }
  // In pieces up to a read that comes short, one byte more than `bytes`
  // asked for: the file's end.
  char piece[8192];
  bool same = true;
  for (size_t at = 0; same; at += sizeof piece) {
    const size_t want = std::min(sizeof piece, bytes.size() + 1 - at);
    size_t done = 0;
    same = fs::Read(handle, static_cast<int64_t>(at), piece, want, done) ==
               fs::Error::kOk &&
           at + done <= bytes.size() &&
           bytes.compare(at, done, std::string_view(piece, done)) == 0;
    if (done < want) {
      same = same && at + done == bytes.size();
      break;
    }
  }
  fs::Close(handle);
  return same;
}

// True when the file of `normal` (separators normalized) is already the
// one a run would write, as `current` tells of a name. It is read by its
// exact name first: the file a run wrote. Only a file to be written, or
// one of the name in other letters, needs the lookup, which gives the file
// to replace in `real` and `entry`.
template <typename Current>
bool IsCurrentFile(const std::string& normal, Current current,
                   std::string& real, fs::Entry& entry) {
  if (current(normal)) return true;
  real = ResolvePath(normal, normal, &entry);
  return real != normal && entry.kind != fs::Kind::kMissing && current(real);
}

// The index, rewritten only when it changes.
void WriteIndexPage(const std::string& path, std::string_view bytes) {
  std::string real;
  fs::Entry entry;
  auto holds = [bytes](const std::string& name) {
    return HoldsAlready(name, bytes);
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

std::string PageTitle(WebBulletin bulletin, std::string_view board_name) {
  std::string title = NamesOf(bulletin).label;
  if (!board_name.empty()) {
    title += " \u2013 ";
    AppendScreenText(title, board_name);
  }
  return title;
}

void WriteData(WebBulletin bulletin, const std::string& json,
               const Settings& settings) {
  WriteWebFile(WebFilesOf(settings, bulletin)[0].path, json);
}

// A 64-bit digest of bytes handed over in pieces of any size: four lanes
// of eight bytes each, multiplied and shifted, folded together at the end.
// It tells pages apart that differ by chance, not by design.
class Digest {
 public:
  void Add(std::string_view bytes) {
    length_ += bytes.size();
    const char* at = bytes.data();
    size_t left = bytes.size();
    if (held_ > 0) {
      const size_t take = std::min(left, sizeof block_ - held_);
      std::memcpy(block_ + held_, at, take);
      held_ += take;
      at += take;
      left -= take;
      if (held_ < sizeof block_) return;
      Mix(lanes_, block_);
      held_ = 0;
    }
    // The lanes stay in registers over the blocks.
    uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
    for (; left >= sizeof block_; at += sizeof block_, left -= sizeof block_) {
      Mix(lanes, at);
    }
    std::memcpy(lanes_, lanes, sizeof lanes);
    std::memcpy(block_, at, left);
    held_ = left;
  }

  void AddNumber(uint64_t number) {
    char bytes[8];
    std::memcpy(bytes, &number, sizeof bytes);
    Add(std::string_view(bytes, sizeof bytes));
  }

  uint64_t Value() const {
    char last[sizeof block_] = {};
    std::memcpy(last, block_, held_);
    uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
    Mix(lanes, last);
    uint64_t value = length_ * kMultiplier;
    for (uint64_t lane : lanes) value = Shifted((value ^ lane) * kMultiplier);
    return Shifted(Shifted(value * kMultiplier) * kMultiplier);
  }

 private:
  static constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  static uint64_t Shifted(uint64_t x) { return x ^ (x >> 31); }
  static void Mix(uint64_t (&lanes)[4], const char* block) {
    uint64_t words[4];
    std::memcpy(words, block, sizeof words);
    for (size_t i = 0; i < 4; ++i) {
      lanes[i] = Shifted((lanes[i] ^ words[i]) * kMultiplier);
    }
  }

  uint64_t lanes_[4] = {1, 2, 3, 4};
  char block_[32] = {};
  size_t held_ = 0;
  uint64_t length_ = 0;
};

// A bulletin's page ends with a line that tells what it was made from and
// what it holds: "<!-- kestrel SSSSSSSSSSSSSSSS PPPPPPPPPPPPPPPP -->", S
// the digest of the page's form, its title, the ANSI bulletin and the
// plain one, P the digest of every byte of the page before the line. A
// page whose line names the same source and whose bytes still give P is
// the page this run would make, so it is left as it is without being
// made: most runs change one page or none.
constexpr char kStampStart[] = "<!-- kestrel ";
constexpr char kStampEnd[] = " -->\n";
constexpr size_t kStampSize =
    sizeof kStampStart - 1 + 16 + 1 + 16 + sizeof kStampEnd - 1;

uint64_t SourceDigest(std::string_view title, std::string_view ansi,
                      std::string_view plain) {
  Digest digest;
  digest.AddNumber(kBulletinPageForm);
  for (std::string_view part : {BulletinPageStyle(), title, ansi, plain}) {
    digest.AddNumber(part.size());
    digest.Add(part);
  }
  return digest.Value();
}

void PutHex(char* at, uint64_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 15; i >= 0; --i) {
    at[i] = kDigits[value & 15];
    value >>= 4;
  }
}

std::string StampLine(uint64_t source, uint64_t page) {
  std::string line(kStampStart);
  line.resize(kStampSize);
  char* at = line.data() + sizeof kStampStart - 1;
  PutHex(at, source);
  at[16] = ' ';
  PutHex(at + 17, page);
  std::memcpy(at + 33, kStampEnd, sizeof kStampEnd - 1);
  return line;
}

// True when the page `real` (a link followed) ends in the stamp of
// `source` and its bytes before the stamp still give the digest the stamp
// names. Any failure to open or read counts as a page to be made.
bool IsCurrentPage(const std::string& real, uint64_t source) {
  fs::Handle handle;
  if (fs::Open(real, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return false;
  }
  // The stamp up to the page's digest.
  const std::string line_start =
      StampLine(source, 0).substr(0, kStampSize - 21);
  auto same_source = [&line_start](const char* stamp) {
    return std::string_view(stamp, line_start.size()) == line_start;
  };
  // Read in pieces up to a read that comes short, the file's end; the last
  // bytes read are held back until the next piece shows they are not the
  // stamp. The piece stays within the stack the steps use already. A page
  // longer than two pieces (a long list) has its stamp read first, so that
  // a page of another source is not read to its end.
  char piece[8192];
  char held[kStampSize];
  size_t held_size = 0;
  Digest digest;
  bool current = true;
  for (size_t at = 0; current; at += sizeof piece) {
    size_t done = 0;
    current = fs::Read(handle, static_cast<int64_t>(at), piece, sizeof piece,
                       done) == fs::Error::kOk;
    if (!current) break;
    if (at == sizeof piece && done == sizeof piece) {
      int64_t size = 0;
      size_t stamp_done = 0;
      char stamp[kStampSize];
      current = fs::Size(handle, size) == fs::Error::kOk &&
                size >= static_cast<int64_t>(kStampSize) &&
                fs::Read(handle, size - static_cast<int64_t>(kStampSize), stamp,
                         kStampSize, stamp_done) == fs::Error::kOk &&
                stamp_done == kStampSize && same_source(stamp);
      if (!current) break;
    }
    if (done >= kStampSize) {
      digest.Add(std::string_view(held, held_size));
      digest.Add(std::string_view(piece, done - kStampSize));
      std::memcpy(held, piece + done - kStampSize, kStampSize);
      held_size = kStampSize;
    } else {
      // The last piece, shorter than a stamp: what it pushes out of the
      // held bytes is the page's.
      const size_t total = held_size + done;
      const size_t out = total > kStampSize ? total - kStampSize : 0;
      digest.Add(std::string_view(held, out));
      std::memmove(held, held + out, held_size - out);
      std::memcpy(held + held_size - out, piece, done);
      held_size = total - out;
    }
    if (done < sizeof piece) break;
  }
  fs::Close(handle);
  return current && held_size == kStampSize && same_source(held) &&
         std::string_view(held, kStampSize) ==
             StampLine(source, digest.Value());
}

// The page of one bulletin, made and written unless the page there is the
// one it would be. A page of up to this many rows is made whole; a longer
// one (a callers list of more than some thousand callers) is written as it
// is made, so that it is never held whole.
constexpr size_t kRowsOfAWholePage = 2000;

void WriteBulletinPage(WebBulletin bulletin, std::string_view ansi,
                       std::string_view plain, const Settings& settings) {
  const std::string path = WebFilesOf(settings, bulletin)[1].path;
  const std::string title = PageTitle(bulletin, settings.boardName);
  const uint64_t source = SourceDigest(title, ansi, plain);
  std::string real;
  fs::Entry entry;
  auto current = [source](const std::string& name) {
    return IsCurrentPage(name, source);
  };
  if (IsCurrentFile(NormalizeSeparators(path), current, real, entry)) return;
  std::string page;
  {
    Screen screen = RenderAnsi(ansi);
    if (screen.rows.size() > kRowsOfAWholePage) {
      TextFile file(path, real, entry);
      Digest digest;
      StreamBulletinPage(title, screen, plain, [&](std::string_view piece) {
        digest.Add(piece);
        file.Print(piece);
      });
      file.Print(StampLine(source, digest.Value()));
      file.Close();
      return;
    }
    page = BulletinPage(title, screen, plain);
  }
  Digest digest;
  digest.Add(page);
  page += StampLine(source, digest.Value());
  TextFile file(path, real, entry);
  WriteWhole(file, page);
}

template <size_t N>
void AppendLiteral(std::string& out, const char (&text)[N]) {
  out.append(text, N - 1);
}

template <typename Number>
void AppendNumber(std::string& out, Number number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

// A JSON string of CP437 text as a screen shows it.
void AppendJsonText(std::string& out, std::string_view cp437) {
  out += '"';
  AppendJsonScreenText(out, cp437);
  out += '"';
}

// `digits` decimal digits of a number of 0 upwards, leading zeros kept.
char* PutDigits(char* at, int number, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return at + digits;
}

// "yyyy-mm-dd" of a day number of 1900 to 2099 at `at` (10 bytes); false
// for any other day number.
bool PutIsoDate(char* at, int32_t day_number) {
  // Day numbers are dates of 1900 to 2099; anything else in a damaged
  // kestrel.dat has no date.
  static const int32_t first = DayNumberOf(1, 1, 1900);
  static const int32_t last = DayNumberOf(31, 12, 2099);
  if (day_number < first || day_number > last) return false;
  Date date = DateOfDayNumber(day_number);
  at = PutDigits(at, date.year, 4);
  *at++ = '-';
  at = PutDigits(at, date.month, 2);
  *at++ = '-';
  PutDigits(at, date.day, 2);
  return true;
}

void AppendJsonHead(std::string& out, WebBulletin bulletin,
                    std::string_view board_name, std::string_view written,
                    const char* kind_key) {
  AppendLiteral(out, "{\n  \"board\": ");
  AppendJsonText(out, board_name);
  AppendLiteral(out, ",\n  \"written\": ");
  out += JsonString(written);
  AppendLiteral(out, ",\n  \"");
  out += kind_key;
  AppendLiteral(out, "\": \"");
  out += NamesOf(bulletin).kind;
  AppendLiteral(out, "\",\n");
}

}  // namespace

bool WebPages::Any() const {
  for (bool page : written) {
    if (page) return true;
  }
  return false;
}

void WebPages::Add(const WebPages& other) {
  for (size_t i = 0; i < written.size(); ++i)
    written[i] = written[i] || other.written[i];
}

void WriteWebIndex(const Settings& settings, const WebPages& written) {
  std::vector<IndexLink> links;
  for (WebBulletin b : kAllBulletins) {
    const BulletinNames& n = NamesOf(b);
    std::string page = std::string(n.base) + ".html";
    // A page this run wrote is there; any other is looked up.
    if (!written.Has(b) && !Exists(JoinPath(settings.webPath, page))) continue;
    links.push_back({page, std::string(n.base) + ".json", n.label});
  }
  WriteIndexPage(WebIndexFile(settings).path,
                 IndexPage(ScreenText(settings.boardName), links));
}

std::vector<PlannedFile> WebFilesOf(const Settings& settings,
                                    WebBulletin bulletin) {
  if (!settings.webPathGiven) return {};
  std::vector<PlannedFile> files;
  for (const char* extension : {".json", ".html"}) {
    const std::string name = std::string(NamesOf(bulletin).base) + extension;
    files.push_back({name, JoinPath(settings.webPath, name), FileUse::kReplace,
                     false, PathFrom::kSetting, "WEBPATH",
                     IfMissing::kWritten});
  }
  return files;
}

PlannedFile WebIndexFile(const Settings& settings) {
  return {"index.html",       JoinPath(settings.webPath, "index.html"),
          FileUse::kReplace,  false,
          PathFrom::kSetting, "WEBPATH",
          IfMissing::kWritten};
}

bool WebPagesWanted(const Settings& settings) {
  if (!settings.webPathGiven) return false;
  RequireSetting(settings.webPath, "WEBPATH");
  return true;
}

std::string LocalIsoTime(std::string_view date_text,
                         std::string_view time_text) {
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
  char text[10];
  if (!PutIsoDate(text, day_number)) return {};
  return std::string(text, sizeof text);
}

std::string JsonNumber(float value) {
  if (!std::isfinite(value)) return "null";
  // A whole number of up to four digits (a goal as a sysop gives it) is its
  // own shortest form, shorter than any with an exponent.
  if (std::fabs(value) < 10000 && value == std::floor(value) &&
      !(value == 0 && std::signbit(value))) {
    char digits[8];
    auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<int>(value))
            .ptr;
    return std::string(digits, end);
  }
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string GraphJson(WebBulletin bulletin, const WebGraph& graph,
                      std::string_view board_name, std::string_view written) {
  std::string out;
  out.reserve(256 + board_name.size() * 6 + graph.days.size() * 64);
  AppendJsonHead(out, bulletin, board_name, written, "graph");
  AppendLiteral(out, "  \"goal\": ");
  out += JsonNumber(graph.goal);
  AppendLiteral(out, ",\n  \"scaleStep\": ");
  AppendNumber(out, graph.scaleStep);
  AppendLiteral(out, ",\n  \"days\": [");
  bool first = true;
  for (const WebDay& day : graph.days) {
    if (!first) out += ',';
    first = false;
    AppendLiteral(out, "\n    {\"date\": ");
    char date[12];
    date[0] = '"';
    if (PutIsoDate(date + 1, day.dayNumber)) {
      date[11] = '"';
      out.append(date, sizeof date);
    } else {
      AppendLiteral(out, "null");
    }
    AppendLiteral(out, ", \"calls\": ");
    AppendNumber(out, day.calls);
    AppendLiteral(out, ", \"messages\": ");
    AppendNumber(out, day.messages);
    out += '}';
  }
  AppendLiteral(out, "\n  ]\n}\n");
  return out;
}

std::string CallersJson(WebBulletin bulletin,
                        const std::vector<WebCaller>& rows,
                        std::string_view board_name, std::string_view written) {
  std::string out;
  out.reserve(256 + board_name.size() * 6 + rows.size() * 160);
  AppendJsonHead(out, bulletin, board_name, written, "list");
  AppendLiteral(out, "  \"callers\": [");
  size_t number = 0;
  for (const WebCaller& row : rows) {
    if (number > 0) out += ',';
    ++number;
    AppendLiteral(out, "\n    {\"number\": ");
    AppendNumber(out, number);
    AppendLiteral(out, ", \"name\": ");
    AppendJsonText(out, row.name);
    AppendLiteral(out, ", \"baud\": ");
    AppendNumber(out, row.baud);
    AppendLiteral(out, ", \"logon\": ");
    AppendJsonText(out, row.logOn);
    AppendLiteral(out, ", \"logoff\": ");
    AppendJsonText(out, row.logOff);
    AppendLiteral(out, ", \"calls\": ");
    AppendNumber(out, row.times);
    if (row.times == 1) {
      AppendLiteral(out, ", \"new\": true}");
    } else {
      AppendLiteral(out, ", \"new\": false}");
    }
  }
  if (rows.empty()) {
    AppendLiteral(out, "]\n}\n");
  } else {
    AppendLiteral(out, "\n  ]\n}\n");
  }
  return out;
}

void WriteGraphWeb(WebBulletin bulletin, const WebGraph& graph,
                   std::string_view ansi, std::string_view plain,
                   const Settings& settings, const RunContext& context) {
  const std::string written =
      LocalIsoTime(context.moment.dateText, context.moment.timeText);
  WriteData(bulletin, GraphJson(bulletin, graph, settings.boardName, written),
            settings);
  WriteBulletinPage(bulletin, ansi, plain, settings);
}

void WriteCallersWeb(WebBulletin bulletin, const std::vector<WebCaller>& rows,
                     std::string_view ansi, std::string_view plain,
                     const Settings& settings, const RunContext& context) {
  const std::string written =
      LocalIsoTime(context.moment.dateText, context.moment.timeText);
  WriteData(bulletin, CallersJson(bulletin, rows, settings.boardName, written),
            settings);
  WriteBulletinPage(bulletin, ansi, plain, settings);
}

}  // namespace kestrel
