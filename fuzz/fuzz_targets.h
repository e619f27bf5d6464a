// The bodies of the libFuzzer targets, header-only so that the fuzzers
// (clang, -fsanitize=fuzzer) and the regression replay in kestrel_tests
// (any compiler) run the very same code over an input.
//
// Each target takes arbitrary bytes and returns 0. A target never catches
// anything but the FatalError a run is allowed to end with: any other
// exception, a sanitizer report or a broken contract (FuzzCheck) is a
// finding.
#ifndef KESTREL_FUZZ_FUZZ_TARGETS_H_
#define KESTREL_FUZZ_FUZZ_TARGETS_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "callers/ansi_list.h"
#include "callers/callers_table.h"
#include "callers/list_kind.h"
#include "callers/plain_list.h"
#include "frontdoor/last_caller.h"
#include "graphs/ansi_graph.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"
#include "graphs/plain_graph.h"
#include "base/clock.h"
#include "run/config.h"
#include "base/console.h"
#include "run/run.h"
#include "base/settings.h"
#include "textio/fatal.h"
#include "platform/file_system.h"
#include "textio/format.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "textio/text.h"
#include "textio/textfile.h"
#include "web/ansi_screen.h"
#include "web/web_files.h"
#include "web/web_page.h"
#include "web/web_text.h"

namespace kestrel::fuzz {

// A broken contract: report it and abort, so that libFuzzer keeps the
// input and a gtest replay fails.
#define FuzzCheck(condition)                                           \
  do {                                                                 \
    if (!(condition)) {                                                \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, \
                   __LINE__, #condition);                              \
      std::abort();                                                    \
    }                                                                  \
  } while (0)

inline std::string_view BytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Splits `input` at every occurrence of `separator`; a missing piece is not
// the same as an empty one, so the count of pieces tells which are there.
inline std::vector<std::string> SplitPieces(std::string_view input,
                                            std::string_view separator) {
  std::vector<std::string> pieces;
  size_t pos = 0;
  for (;;) {
    size_t at = input.find(separator, pos);
    if (at == std::string_view::npos) {
      pieces.emplace_back(input.substr(pos));
      return pieces;
    }
    pieces.emplace_back(input.substr(pos, at - pos));
    pos = at + separator.size();
  }
}

// ---------------------------------------------------------------------------
// kestrel.cfg reader: the bytes are the file.

inline bool EndsInSeparator(const std::string& dir) {
  return !dir.empty() && (dir.back() == '/' || dir.back() == '\\');
}

inline int ConfigurationTarget(const uint8_t* data, size_t size) {
  Settings settings;
  try {
    ParseConfiguration(SplitTextLines(BytesOf(data, size)), settings);
  } catch (const FatalError& error) {
    // The only fatal error of a malformed kestrel.cfg.
    FuzzCheck(error.message() == kIllegalFunctionCall);
    return 0;
  }
  // A configured USERS directory always ends in a separator; CALLERS is
  // one digit.
  FuzzCheck(settings.usersDir.empty() || EndsInSeparator(settings.usersDir));
  FuzzCheck(settings.callersMode >= 0 && settings.callersMode <= 9);
  return 0;
}

// ---------------------------------------------------------------------------
// The numeric value of a text, and the signed number text of the result.

inline int NumericValueTarget(const uint8_t* data, size_t size) {
  std::string_view text = BytesOf(data, size);
  double value = NumericValue(text);
  FuzzCheck(!std::isnan(value));
  // Blanks, tabs, CR and LF are skipped wherever they stand.
  std::string spaced;
  for (char c : text) {
    spaced.push_back(c);
    spaced.push_back(' ');
  }
  FuzzCheck(NumericValue(spaced) == value);
  // The number text of a single-precision value reads back within its 7
  // significant digits.
  auto single = static_cast<float>(value);
  std::string number_text = SignedNumberText(single);
  FuzzCheck(!number_text.empty());
  FuzzCheck(number_text[0] == ' ' || number_text[0] == '-');
  if (std::isfinite(single)) {
    auto back = static_cast<float>(NumericValue(number_text));
    FuzzCheck(std::fabs(back - single) <= 1e-6f * std::fabs(single));
  }
  (void)RoundHalfEven(value);
  return 0;
}

// ---------------------------------------------------------------------------
// Formatted print: the template, then up to eight items, separated by byte
// 0xFF. An item that starts with "#" is a number (the numeric value of the
// rest), any other a text.

inline int FormatPrintTarget(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces = SplitPieces(BytesOf(data, size), "\xFF");
  const std::string& templ = pieces[0];
  std::vector<FormatItem> items;
  for (size_t i = 1; i < pieces.size() && items.size() < 8; ++i) {
    if (!pieces[i].empty() && pieces[i][0] == '#') {
      items.emplace_back(NumericValue(std::string_view(pieces[i]).substr(1)));
    } else {
      items.emplace_back(pieces[i]);
    }
  }
  // FormatPrint takes a braced list; one call per count of items.
  const std::vector<FormatItem>& v = items;
  std::string out;
  switch (items.size()) {
    case 0:
      out = FormatPrint(templ, {});
      break;
    case 1:
      out = FormatPrint(templ, {v[0]});
      break;
    case 2:
      out = FormatPrint(templ, {v[0], v[1]});
      break;
    case 3:
      out = FormatPrint(templ, {v[0], v[1], v[2]});
      break;
    case 4:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3]});
      break;
    case 5:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4]});
      break;
    case 6:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4], v[5]});
      break;
    case 7:
      out = FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
      break;
    default:
      out =
          FormatPrint(templ, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
      break;
  }
  // A template without items prints its literals up to the first field, so
  // it never prints more than the template itself.
  if (items.empty()) FuzzCheck(out.size() <= templ.size());
  return 0;
}

// ---------------------------------------------------------------------------
// A whole run over a temporary directory laid out from the input.
//
// The input is cut at "~|~" into pieces, in this order: the command tail,
// kestrel.cfg, kestrel.tmp, kestrel.dat, EXITINFO.BBS, USERS.BBS,
// LASTCALL.BBS, INBOUND.HIS, LASTCALL.FD, kestrel.log, FrontDoor's log
// "frodo.log", and the clock as "mm-dd-yyyy hh:mm:ss". A piece that is not
// there leaves its file missing; an empty piece makes an empty file. The
// directory is both the program directory and the current directory.

inline constexpr const char kRunSeparator[] = "~|~";

// The files of pieces 1 to 10. The BBS's and the mailer's files carry their
// DOS names in upper case, as they are copied from DOS.
inline constexpr const char* kRunFiles[] = {
    "kestrel.cfg",  "kestrel.tmp", "kestrel.dat", "EXITINFO.BBS", "USERS.BBS",
    "LASTCALL.BBS", "INBOUND.HIS", "LASTCALL.FD", "kestrel.log",  "frodo.log",
};

// The directory keys start out as "." so that an absent key does not name
// the root directory; a later line of the input replaces them.
inline constexpr const char kRunConfigPrefix[] =
    "RAPATH .\r\nFRODOPATH .\r\nTEXTFILES .\r\n";

class RunClock : public Clock {
 public:
  RunClock(std::string date, std::string time)
      : date_(std::move(date)), time_(std::move(time)) {}
  std::string DateText() override { return date_; }
  std::string TimeText() override { return time_; }

 private:
  std::string date_, time_;
};

// Writes nothing anywhere; keeps what the contract checks need.
class SilentConsole : public Console {
 public:
  void SetColour(int) override {}
  void Write(std::string_view text) override { text_.append(text); }
  void ClearScreen() override {}
  void Error(std::string_view) override { ++errors_; }
  bool interactive() const override { return false; }
  void WaitForKey() override {}

  const std::string& text() const { return text_; }
  int errors() const { return errors_; }

 private:
  std::string text_;
  int errors_ = 0;
};

// "mm-dd-yyyy hh:mm:ss" of a real date of 1980 to 2099, as a system clock
// can give it; anything else gives 02-04-1997 09:05:00.
inline void ClockOf(const std::string& text, std::string& date,
                    std::string& time) {
  date = "02-04-1997";
  time = "09:05:00";
  if (text.size() != 19) return;
  auto digits = [&](size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int month, day, year, hour, minute, second;
  if (!digits(0, 2, month) || text[2] != '-' || !digits(3, 2, day) ||
      text[5] != '-' || !digits(6, 4, year) || text[10] != ' ' ||
      !digits(11, 2, hour) || text[13] != ':' || !digits(14, 2, minute) ||
      text[16] != ':' || !digits(17, 2, second)) {
    return;
  }
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0;  // 1980 to 2099
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] || (month == 2 && day == 29 && !leap) ||
      hour > 23 || minute > 59 || second > 59) {
    return;
  }
  date = text.substr(0, 10);
  time = text.substr(11);
}

// True when a configured path stays inside the run's directory: relative,
// no ".." component, and for a directory not empty (an empty directory
// names the root, as "\" does under DOS).
inline bool StaysInside(const std::string& path, bool directory) {
  std::string p = NormalizeSeparators(path);
  if (directory && p.empty()) return false;
  if (!p.empty() && p[0] == '/') return false;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    if (p.compare(pos, slash - pos, "..") == 0) return false;
    pos = slash + 1;
  }
  return true;
}

inline bool ConfigurationStaysInside(const std::string& config) {
  Settings s;
  try {
    ParseConfiguration(SplitTextLines(config), s);
  } catch (const FatalError&) {
    return true;  // the run ends at kestrel.cfg, before any other file
  }
  if (!s.usersDir.empty() && !StaysInside(s.usersDir, true)) return false;
  for (const std::string* dir : {&s.raPath, &s.frodoPath, &s.textFiles}) {
    if (!StaysInside(*dir, true)) return false;
  }
  for (const std::string* file :
       {&s.ansCallFile, &s.ansMessFile, &s.ascCallFile, &s.ascMessFile,
        &s.frodoLog}) {
    if (!StaysInside(*file, false)) return false;
  }
  return true;
}

// The fuzz process's own scratch directory, made once and reused; runs go
// into its "run" subdirectory, made anew for every input.
inline const std::string& ScratchDirectory() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string root = base && *base ? base : "";
    if (root.empty()) {
      struct stat st;
      root = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                                                                 : "/tmp";
    }
    std::string templ = root + "/kestrel-fuzz-XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) std::abort();
    return std::string(buffer.data());
  }();
  return dir;
}

// Removes the scratch directory when the process ends.
struct ScratchCleaner {
  ~ScratchCleaner() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDirectory(), ignored);
  }
};

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// Bulletin text files as a BBS shows them: every line ends with CR LF, no
// CR or LF stands alone and no Ctrl-Z ends the file early; a plain file
// holds no escape byte.

inline void CheckBulletin(const std::string& text, bool plain,
                          long expected_line_ends) {
  long line_ends = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    FuzzCheck(c != '\x1A');
    if (plain) FuzzCheck(c != '\x1B');
    if (c == '\r') {
      FuzzCheck(i + 1 < text.size() && text[i + 1] == '\n');
      ++line_ends;
    } else if (c == '\n') {
      FuzzCheck(i > 0 && text[i - 1] == '\r');
    }
  }
  if (expected_line_ends >= 0) FuzzCheck(line_ends == expected_line_ends);
}

inline std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// A fresh, empty directory for one input, ending in "/".
inline std::string FreshRunDirectory() {
  const std::string& scratch = ScratchDirectory();
  static ScratchCleaner cleaner;
  std::string dir = scratch + "/run";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  if (::mkdir(dir.c_str(), 0755) != 0) std::abort();
  return dir + "/";
}

// The process's open file descriptors.
inline int OpenDescriptorCount() {
  int count = 0;
  std::error_code ignored;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored)) {
    ++count;
  }
  return count;
}

inline int WholeRunTarget(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces =
      SplitPieces(BytesOf(data, size), kRunSeparator);
  if (pieces.size() > 1) pieces[1] = kRunConfigPrefix + pieces[1];
  if (pieces.size() > 1 && !ConfigurationStaysInside(pieces[1])) return 0;

  std::string dir = FreshRunDirectory();
  for (size_t i = 1; i < pieces.size() && i <= std::size(kRunFiles); ++i) {
    WriteWholeFile(dir + kRunFiles[i - 1], pieces[i]);
  }
  std::string date, time;
  ClockOf(pieces.size() > 11 ? pieces[11] : std::string(), date, time);

  int cwd = ::open(".", O_RDONLY | O_DIRECTORY);
  if (cwd < 0 || ::chdir(dir.c_str()) != 0) std::abort();
  fs::TEST_ResetFaults();
  RunClock clock(date, time);
  SilentConsole console;
  const int descriptors = OpenDescriptorCount();
  int exit_code = Run(pieces[0], dir, clock, console);
  // Every file is closed, also after a fatal error.
  FuzzCheck(OpenDescriptorCount() == descriptors);
  if (::fchdir(cwd) != 0) std::abort();
  ::close(cwd);

  // A run ends with " Finished!" and exit code 0, or with exactly one
  // fatal error line and exit code 1; a help or version request prints its
  // text and ends with 0.
  FuzzCheck(exit_code == 0 || exit_code == 1);
  if (exit_code == 1) {
    FuzzCheck(console.errors() == 1);
  } else {
    FuzzCheck(console.errors() == 0);
    const std::string& text = console.text();
    bool finished = text.size() >= 11 &&
                    text.compare(text.size() - 11, 11, " Finished!\n") == 0;
    bool help =
        text.rfind("kestrel ", 0) == 0 || text.rfind("Kestrel ", 0) == 0;
    FuzzCheck(finished || help);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The callers table from LASTCALL.BBS bytes, both callers lists of it, and
// FrontDoor's last caller of the same file. The first byte is the settings
// (bit 0 SHOWSYSOP N, bit 1 CALLHANDLES Y, bit 2 yesterday's lists), the
// rest is the file.

inline int CallersTableTarget(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Settings settings;
  settings.hideSysop = (data[0] & 1) != 0;
  settings.callHandles = (data[0] & 2) != 0;
  ListKind kind = (data[0] & 4) != 0 ? ListKind::kYesterday : ListKind::kToday;
  std::string dir = FreshRunDirectory();
  std::string path = dir + "lastcall.bbs";
  std::string file(BytesOf(data + 1, size - 1));
  WriteWholeFile(path, file);
  size_t records =
      (file.size() + kLastCallRecordSize - 1) / kLastCallRecordSize;

  RecordFile lastcall(path, kLastCallRecordSize,
                      RecordFile::Access::kReadWrite);
  CallersTable table = BuildCallersTable(settings, lastcall);
  lastcall.Close();
  FuzzCheck(table.size() <= records);
  // LogOn and LogOff are copied into the lists as stored: only a damaged
  // file holds control bytes there, and then the lists are not checked.
  bool clean_times = true;
  for (const CallerEntry& entry : table) {
    FuzzCheck(entry.times != 0);
    clean_times =
        clean_times && BlankControlBytes(entry.SpanText()) == entry.SpanText();
    std::string name = entry.NameText();
    FuzzCheck(name.size() <= 35);
    FuzzCheck(BlankControlBytes(name) == name);
    FuzzCheck(entry.SpanText().size() == 11);
    std::string baud = entry.BaudText();
    FuzzCheck(!baud.empty() && baud.size() <= 5);
    FuzzCheck(!entry.CallsText().empty());
  }

  for (bool plain : {false, true}) {
    std::string list = dir + (plain ? "list.asc" : "list.ans");
    TextFile out(list, TextFile::Mode::kOutput);
    if (plain) {
      WritePlainCallersList(out, kind, "The Night Owl BBS", table);
    } else {
      WriteAnsiCallersList(out, kind, "The Night Owl BBS", table);
    }
    out.Close();
    // A caller's name cannot break a line, end the file or send an escape.
    if (clean_times) CheckBulletin(ReadWholeFile(list), plain, -1);
  }

  std::optional<LastCaller> last = ReadLastCaller(path);
  // The last caller is record length / 118 rounded half-even: a file of
  // up to half a record (59 bytes) has none.
  FuzzCheck(last.has_value() == (file.size() > 59));
  if (last) {
    FuzzCheck(last->shownCalls >= 0 &&
              static_cast<size_t>(last->shownCalls) <= records);
    // For real "hh:mm" times the duration is 1 to 1440 minutes; stored
    // bytes that are no time give what the duration's arithmetic gives.
    auto is_time = [](const std::string& t) {
      return t.size() == 5 && t[0] >= '0' && t[0] <= '2' && t[1] >= '0' &&
             t[1] <= '9' && t[2] == ':' && t[3] >= '0' && t[3] <= '5' &&
             t[4] >= '0' && t[4] <= '9' &&
             (t[0] - '0') * 10 + (t[1] - '0') < 24;
    };
    int minutes = CallDuration(last->record);
    if (is_time(last->record.LogOn()) && is_time(last->record.LogOff())) {
      FuzzCheck(minutes >= 1 && minutes <= 1440);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The graph model and the four graph files from kestrel.dat bytes. The
// input is cut at "~|~": CALLGOAL and MESSGOAL texts, the system date
// "mm-dd-yyyy", the GRAPH, BORDER, NUMBER and GOAL colour texts (each
// "foreground,background"), and the rest is kestrel.dat.

inline int GraphModelTarget(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces =
      SplitPieces(BytesOf(data, size), kRunSeparator);
  while (pieces.size() < 8) pieces.insert(pieces.begin(), std::string());
  Settings settings;
  settings.callGoal = static_cast<float>(NumericValue(pieces[0]));
  settings.messGoal = static_cast<float>(NumericValue(pieces[1]));
  std::string date, time;
  ClockOf(pieces[2] + " 12:00:00", date, time);
  ColourPair* colours[] = {&settings.graphColour, &settings.borderColour,
                           &settings.numberColour, &settings.goalColour};
  for (size_t i = 0; i < 4; ++i) {
    const std::string& pair = pieces[3 + i];
    size_t comma = pair.find(',');
    colours[i]->foreground =
        static_cast<float>(NumericValue(pair.substr(0, comma)));
    if (comma != std::string::npos) {
      colours[i]->background =
          static_cast<float>(NumericValue(pair.substr(comma + 1)));
    }
  }
  std::string history;
  for (size_t i = 7; i < pieces.size(); ++i) {
    if (i > 7) history += kRunSeparator;
    history += pieces[i];
  }

  std::string dir = FreshRunDirectory();
  WriteWholeFile(dir + "kestrel.dat", history);
  RecordFile file(dir + "kestrel.dat", 8, RecordFile::Access::kReadWrite);
  GraphDays days = ReadGraphDays(file);
  file.Close();
  GraphModel model = BuildGraphModel(days, date);

  for (GraphMeasure measure : {GraphMeasure::kCalls, GraphMeasure::kMessages}) {
    const MeasureGraph& graph = GraphOf(model, measure);
    FuzzCheck(graph.maximum >= 0);
    FuzzCheck(graph.scaleStep >= 1);
    for (int c = 0; c < kGraphColumns; ++c) {
      int count = measure == GraphMeasure::kCalls
                      ? days[static_cast<size_t>(c)].calls
                      : days[static_cast<size_t>(c)].messages;
      FuzzCheck(count <= graph.maximum);
      int height = graph.barHeight[static_cast<size_t>(c)];
      FuzzCheck(height >= 0 && height <= 19);
      FuzzCheck(static_cast<long>(height) * graph.scaleStep <=
                std::max(count, 0));
    }
    GoalLine goal = GoalLineOf(GraphGoalOf(settings, measure), graph.scaleStep);
    FuzzCheck(goal.row >= 0 && goal.row <= kGraphRows);
    for (int row = 1; row <= kGraphRows; ++row) {
      FuzzCheck(GraphRowCells(graph, goal, row).size() == 70);
    }
  }

  settings.ansCallFile = dir + "calls.ans";
  settings.ascCallFile = dir + "calls.asc";
  settings.ansMessFile = dir + "mess.ans";
  settings.ascMessFile = dir + "mess.asc";
  RunClock clock(date, time);
  SilentConsole console;
  RunContext context{console, clock, dir};
  GraphSequences sequences = BuildGraphSequences(settings);
  for (GraphMeasure measure : {GraphMeasure::kCalls, GraphMeasure::kMessages}) {
    WriteAnsiGraph(measure, settings, model, sequences, context);
    WritePlainGraph(measure, settings, model, context);
  }
  // 23 lines, the last without a line end.
  for (const char* name : {"calls.ans", "mess.ans"}) {
    CheckBulletin(ReadWholeFile(dir + name), false, 22);
  }
  for (const char* name : {"calls.asc", "mess.asc"}) {
    CheckBulletin(ReadWholeFile(dir + name), true, 22);
  }
  return 0;
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// The web pages and their data from hostile bytes. The input is cut at
// "~|~": the board name, the ANSI bulletin, the plain bulletin, then one
// caller's name per piece. A page must be UTF-8 without control characters
// (LF aside), its text and cells must stay inside their elements, and both
// JSON documents must be well formed with one row per caller.

// Well-formed UTF-8 (no overlong two-byte forms) with no control character
// but LF.
inline bool CleanUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (length == 1 && ((lead < 0x20 && lead != '\n') || lead == 0x7F)) return false;
    if (length == 2 && lead < 0xC2) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

inline size_t CountOf(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

// A small JSON reader: true when `text` from `at` holds one value; `at`
// moves past it. Objects count their "number" members into `rows`.
inline bool JsonValue(std::string_view text, size_t& at, int depth, size_t& rows);

inline void JsonBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
}

inline bool JsonStringAt(std::string_view text, size_t& at, std::string* out) {
  if (at >= text.size() || text[at] != '"') return false;
  for (++at; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c == '\\') {
      if (++at >= text.size()) return false;
      if (text[at] == 'u') {
        if (at + 4 >= text.size()) return false;
        at += 4;
      } else if (std::string_view("\"\\/bfnrt").find(text[at]) == std::string_view::npos) {
        return false;
      }
    }
    if (out != nullptr) out->push_back(c);
  }
  return false;
}

inline bool JsonValue(std::string_view text, size_t& at, int depth, size_t& rows) {
  if (depth > 8) return false;
  JsonBlanks(text, at);
  if (at >= text.size()) return false;
  char c = text[at];
  if (c == '"') return JsonStringAt(text, at, nullptr);
  if (c == '{' || c == '[') {
    char close = c == '{' ? '}' : ']';
    ++at;
    JsonBlanks(text, at);
    if (at < text.size() && text[at] == close) {
      ++at;
      return true;
    }
    for (;;) {
      if (c == '{') {
        JsonBlanks(text, at);
        std::string key;
        if (!JsonStringAt(text, at, &key)) return false;
        if (key == "number") ++rows;
        JsonBlanks(text, at);
        if (at >= text.size() || text[at++] != ':') return false;
      }
      if (!JsonValue(text, at, depth + 1, rows)) return false;
      JsonBlanks(text, at);
      if (at >= text.size()) return false;
      if (text[at] == close) {
        ++at;
        return true;
      }
      if (text[at++] != ',') return false;
    }
  }
  for (std::string_view word : {"true", "false", "null"}) {
    if (text.substr(at, word.size()) == word) {
      at += word.size();
      return true;
    }
  }
  size_t start = at;
  while (at < text.size() && std::string_view("+-.0123456789e").find(text[at]) !=
                                 std::string_view::npos) {
    ++at;
  }
  return at > start;
}

inline bool JsonDocument(std::string_view text, size_t& rows) {
  size_t at = 0;
  rows = 0;
  if (!JsonValue(text, at, 0, rows)) return false;
  JsonBlanks(text, at);
  return at == text.size();
}

inline int WebPageTarget(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces = SplitPieces(BytesOf(data, size), kRunSeparator);
  pieces.resize(std::max<size_t>(pieces.size(), 3));
  const std::string& board = pieces[0];
  Screen screen = RenderAnsi(pieces[1]);
  for (const ScreenRow& row : screen.rows) {
    for (const ScreenCell& cell : row) {
      FuzzCheck(cell.foreground < 16 && cell.background < 8);
    }
  }
  std::string page = BulletinPage("Calls per day \u2013 " + ScreenText(board),
                                  screen, BulletinText(pieces[2]));
  FuzzCheck(CleanUtf8(page));
  FuzzCheck(page.find("<script") == std::string::npos);
  FuzzCheck(CountOf(page, "<span") == CountOf(page, "></span>"));
  FuzzCheck(CountOf(page, "<pre") == 1 && CountOf(page, "</pre>") == 1);
  FuzzCheck(CountOf(page, "<title>") == 1 && CountOf(page, "</title>") == 1);
  constexpr std::string_view kTextStart = "<pre class=\"t\">\n";
  size_t text_start = page.find(kTextStart) + kTextStart.size();
  size_t text_end = page.find("</pre>");
  FuzzCheck(page.find('<', text_start) == text_end);
  // Every attribute value of the cells ends where the page opened it.
  for (size_t at = page.find("data-t=\""); at != std::string::npos;
       at = page.find("data-t=\"", at)) {
    size_t end = page.find('"', at + 8);
    FuzzCheck(end != std::string::npos && page.compare(end, 9, "\"></span>") == 0);
    FuzzCheck(page.find('<', at) > end);
    at = end;
  }
  FuzzCheck(CleanUtf8(IndexPage(ScreenText(board), {{"a.html", "a.json", ScreenText(board)}})));

  std::vector<WebCaller> rows;
  for (size_t i = 3; i < pieces.size(); ++i) {
    rows.push_back({pieces[i], static_cast<unsigned>(i), pieces[i].substr(0, 5),
                    pieces[i].substr(0, 5), static_cast<int32_t>(i) - 4});
  }
  std::string callers = CallersJson(WebBulletin::kToday, rows, board, "T");
  size_t json_rows = 0;
  FuzzCheck(CleanUtf8(callers));
  FuzzCheck(JsonDocument(callers, json_rows));
  FuzzCheck(json_rows == rows.size());
  WebGraph graph;
  for (size_t c = 0; c < graph.days.size() && c < pieces[1].size(); ++c) {
    graph.days[c].dayNumber = static_cast<int32_t>(static_cast<unsigned char>(pieces[1][c])) * 40000 - 4000000;
  }
  graph.goal = static_cast<float>(NumericValue(board));
  std::string days = GraphJson(WebBulletin::kCalls, graph, board, "T");
  FuzzCheck(CleanUtf8(days));
  FuzzCheck(JsonDocument(days, json_rows));
  return 0;
}

struct Target {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

// Every target by the name of its fuzzer (fuzz_<name>) and of its corpus
// and regression directories.
inline const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"config", ConfigurationTarget},  {"numeric", NumericValueTarget},
      {"format", FormatPrintTarget},    {"run", WholeRunTarget},
      {"lastcall", CallersTableTarget}, {"graph", GraphModelTarget},
      {"web", WebPageTarget},
  };
  return targets;
}

}  // namespace kestrel::fuzz

#endif  // KESTREL_FUZZ_FUZZ_TARGETS_H_
