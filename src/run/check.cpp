#include "run/check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/settings.h"
#include "callers/list_kind.h"
#include "callers/list_step.h"
#include "frontdoor/frontdoor_step.h"
#include "frontdoor/history_record.h"
#include "frontdoor/lastcall_fd.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"
#include "graphs/graph_step.h"
#include "platform/file_system.h"
#include "records/dayrecord.h"
#include "records/lastcall.h"
#include "records/user_files.h"
#include "run/command_line.h"
#include "run/config.h"
#include "run/run.h"
#include "stats/activity_log.h"
#include "stats/snapshot.h"
#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "textio/text.h"
#include "textio/text_encoding.h"
#include "textio/textfile.h"
#include "web/web_files.h"

namespace kestrel {

namespace {

enum class Level { kOk, kNote, kError };

// The report on the console: headings, and one line per finding with its
// level in front ("ok", "note", "error") so that it reads the same in a
// pipe as in colour.
class Report {
 public:
  explicit Report(Console& console) : console_(console) {}

  void Heading(std::string_view text) {
    console_.SetColour(15);
    console_.Write(text);
    console_.Write("\n");
    console_.SetColour(7);
  }
  void Say(Level level, std::string_view text) {
    static constexpr int kColours[] = {10, 14, 12};
    static constexpr const char* kLabels[] = {"  ok     ", "  note   ",
                                              "  error  "};
    const auto index = static_cast<size_t>(level);
    console_.SetColour(kColours[index]);
    console_.Write(kLabels[index]);
    console_.SetColour(7);
    console_.Write(EscapeControlBytes(text));
    console_.Write("\n");
    if (level == Level::kNote) ++notes_;
    if (level == Level::kError) ++errors_;
  }
  void Gap() { console_.Write("\n"); }

  int errors() const { return errors_; }
  int notes() const { return notes_; }

 private:
  Console& console_;
  int errors_ = 0;
  int notes_ = 0;
};

// A text from kestrel.cfg or the command line as the report shows it: in
// double quotes (its control bytes are escaped with the whole line).
std::string Shown(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Ends(const std::string& line) {
  return "a run ends with " + Shown(line);
}

bool HasDriveLetter(std::string_view path) {
  std::string text = TrimLeft(path);
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') ||
          (text[0] >= 'a' && text[0] <= 'z'));
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where paths have drives (Windows): the drive ("C:\") or network share
// ("\\SERVER\BBS\") a path lies on, or "" for a path on the current drive.
std::string PlaceOfPath(const std::string& path) {
  if (HasDriveLetter(path)) return path.substr(0, 2) + "\\";
  if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
    return {};
  size_t server_end = path.find_first_of("/\\", 2);
  if (server_end == std::string::npos || server_end == 2) return {};
  size_t share_end = path.find_first_of("/\\", server_end + 1);
  if (share_end == server_end + 1) return {};
  return path.substr(0, share_end) + "\\";
}

// A path that does not depend on the current directory: from the root, or
// on Windows from a drive's root or a share.
bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (IsSeparator(path[0])) return true;
  return fs::kDrivePaths && HasDriveLetter(path) && path.size() > 2 &&
         IsSeparator(path[2]);
}

// The directory part of a resolved path, ending in "/"; "" for a name in
// the current directory.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What kestrel.cfg says, line by line, into the settings as a run reads
// them. `key_lines` gets the line of each key that the run takes.
struct Configuration {
  bool read = false;
  std::map<std::string_view, int> keyLines;
};

void ReportLineEnds(Report& report, std::string_view bytes) {
  size_t end = bytes.find('\x1A');
  std::string_view text = bytes.substr(0, end);
  int crlf = 0, cr = 0, lf = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++crlf;
      ++i;
    } else if (text[i] == '\r') {
      ++cr;
    } else if (text[i] == '\n') {
      ++lf;
    }
  }
  const int styles = (crlf > 0) + (cr > 0) + (lf > 0);
  if (styles == 0) {
    report.Say(Level::kOk, "no line ends: one line");
  } else if (styles > 1) {
    report.Say(Level::kNote, "mixed line ends (" + std::to_string(crlf) +
                                 " CR LF, " + std::to_string(lf) + " LF, " +
                                 std::to_string(cr) + " CR): each ends a line");
  } else if (crlf > 0) {
    report.Say(Level::kOk, "CR LF line ends");
  } else {
    report.Say(Level::kNote, std::string(lf > 0 ? "LF" : "CR") +
                                 " line ends: they end lines as CR LF does");
  }
  if (end != std::string_view::npos &&
      bytes.find_first_not_of(" \r\n\x1A", end) != std::string_view::npos) {
    report.Say(Level::kNote, "a Ctrl-Z (byte 26) at byte " +
                                 std::to_string(end + 1) +
                                 " ends the file: what follows it is not read");
  }
}

// The encoding kestrel.cfg was read in.
void ReportEncoding(Report& report, TextEncoding encoding) {
  if (encoding == TextEncoding::kCp437) {
    report.Say(Level::kOk, "CP437 text (no mark): the bytes as they stand");
  } else {
    report.Say(Level::kOk,
               EncodingName(encoding) + ": read as text and turned into CP437");
  }
}

// How many characters of each line became "?" in CP437.
std::vector<int> ReplacedPerLine(const Cp437Text& text, size_t line_count) {
  std::vector<int> counts(line_count, 0);
  size_t next = 0;
  size_t index = 0;
  ForEachTextLine(text.text, [&](std::string_view line) {
    const auto start = static_cast<size_t>(line.data() - text.text.data());
    while (next < text.replaced.size() && text.replaced[next] < start) ++next;
    while (next < text.replaced.size() &&
           text.replaced[next] < start + line.size()) {
      if (index < counts.size()) ++counts[index];
      ++next;
    }
    ++index;
  });
  return counts;
}

// One key line: its value into the settings, and what may be wrong with
// the way it is written.
void ReportKeyLine(Report& report, const std::string& where,
                   const std::string& line, std::string_view key,
                   Settings& settings, Configuration& config) {
  try {
    ParseConfiguration({line}, settings);
  } catch (const FatalError& error) {
    report.Say(Level::kError, where + ": " + Ends(error.Line()));
    return;
  }
  const size_t k = key.size();
  const std::string value =
      line.size() > k + 1 ? line.substr(k + 1) : std::string();
  if (line.size() > k) {
    const unsigned char separator = static_cast<unsigned char>(line[k]);
    if (std::isalnum(separator)) {
      report.Say(Level::kNote,
                 where + ": a " + std::string(key) +
                     " line whose separator is " +
                     Shown(std::string(1, line[k])) +
                     " (one character after the key, whatever it is)");
    }
  }
  if (key == "CALLGOAL" || key == "MESSGOAL") {
    std::string text = TrimRight(value);
    if (!text.empty() &&
        text.find_first_of("0123456789") == std::string::npos) {
      report.Say(Level::kNote,
                 where + ": " + Shown(text) + " is no number: reads as 0");
    } else if (!text.empty() &&
               std::string("0123456789+-.&").find(text[0]) ==
                   std::string::npos &&
               text[0] != ' ') {
      report.Say(Level::kNote, where + ": the value " + Shown(text) +
                                   " does not begin with a number: reads as 0");
    }
  }
  if (key == "CALLHANDLES" || key == "SHOWSYSOP" || key == "FDHIS" ||
      key == "FDLOG" || key == "FDLAST") {
    const char letter = key == "SHOWSYSOP" ? 'N' : 'Y';
    std::string text = UpperCase(TrimLeft(value));
    if (!text.empty() && text[0] == letter &&
        UpperCase(value.substr(0, 1))[0] != letter) {
      report.Say(Level::kNote,
                 where + ": reads as not " + std::string(1, letter) +
                     ": the letter must follow the key and one separator");
    }
  }
  auto seen = config.keyLines.find(key);
  if (seen != config.keyLines.end()) {
    report.Say(Level::kNote, where + ": " + std::string(key) +
                                 " again: replaces line " +
                                 std::to_string(seen->second));
  }
}

Configuration ReportConfiguration(Report& report,
                                  const std::string& program_dir,
                                  Settings& settings) {
  Configuration config;
  const std::string path = JoinPath(program_dir, kConfigFileName);
  std::string bytes;
  try {
    bytes = ReadTextBytes(path);
  } catch (const FatalError& error) {
    report.Say(Level::kError,
               Ends(error.Line()) + " right after \" Getting Configuration\"");
    return config;
  }
  config.read = true;
  const Cp437Text text = TextInCp437(bytes);
  const std::vector<std::string> lines = SplitTextLines(text.text);
  report.Say(Level::kOk, ResolvePath(NormalizeSeparators(path)) + ": " +
                             std::to_string(lines.size()) + " lines");
  const std::vector<int> replaced = ReplacedPerLine(text, lines.size());
  ReportEncoding(report, text.encoding);
  ReportLineEnds(report, text.text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int number = static_cast<int>(i + 1);
    const std::string where =
        "line " + std::to_string(number) + " " + Shown(line);
    if (replaced[i] > 0) {
      report.Say(
          Level::kNote,
          where + ": " +
              (replaced[i] == 1 ? std::string("a character")
                                : std::to_string(replaced[i]) + " characters") +
              " that CP437 does not have, read as \"?\"");
    } else if (text.encoding == TextEncoding::kCp437 &&
               IsUtf8BeyondAscii(line)) {
      report.Say(Level::kNote,
                 where +
                     ": UTF-8 text; Kestrel reads CP437: save the file as "
                     "CP437 or with the UTF-8 mark");
    }
    if (line.empty() || line[0] == ';') continue;
    std::string_view key = KeyOfLine(line);
    if (!key.empty()) {
      ReportKeyLine(report, where, line, key, settings, config);
      config.keyLines[key] = number;
      continue;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      std::string_view meant = KeyOfLine(TrimLeft(line));
      report.Say(Level::kNote,
                 where + ": begins with a blank and is ignored" +
                     (meant.empty() ? ""
                                    : "; without the blank it would set " +
                                          std::string(meant)));
      continue;
    }
    std::string word = UpperCase(line.substr(0, line.find_first_of(" =:\t")));
    std::string_view meant = NearestKey(word);
    report.Say(
        Level::kNote,
        where + ": no key, ignored" +
            (meant.empty() ? "" : "; is it " + std::string(meant) + "?"));
  }
  return config;
}

// The words of the command tail as the run reads them.
void ReportSwitches(Report& report, std::string_view tail,
                    const Settings& settings) {
  std::vector<std::string> words;
  for (const std::string& word : CommandWords(tail)) {
    if (word != "--check") words.push_back(word);
  }
  if (words.empty()) report.Say(Level::kOk, "none");
  std::string previous;
  int node_words = 0;
  for (const std::string& word : words) {
    const std::string upper = UpperCase(word);
    if (upper.starts_with("/N") && upper != "/NOBULL") {
      ++node_words;
      const std::string rest = upper.substr(2);
      const float value = static_cast<float>(NumericValue(rest));
      std::string text = Shown(word) + ": node " + NumberText(value);
      if (value < 1) text += ", which is node 1";
      const bool plain_number = rest == NumberText(value) && value >= 1;
      report.Say(plain_number ? Level::kOk : Level::kNote,
                 text + (rest.empty() ? " (no number after /N)" : ""));
    } else if (upper == "/T" || upper == "/L" || upper == "/B" ||
               upper == "/F" || upper == "/CT" || upper == "/CY" ||
               upper == "/NOBULL") {
      report.Say(Level::kOk, Shown(word));
    } else {
      const bool number =
          !word.empty() &&
          word.find_first_not_of("0123456789.") == std::string::npos;
      report.Say(Level::kNote, Shown(word) + ": no switch, ignored" +
                                   (number && UpperCase(previous) == "/N"
                                        ? " (the node number belongs to its "
                                          "/N, without a blank: /N" +
                                              word + ")"
                                    : word.find('/', 1) != std::string::npos
                                        ? " (switches are separated by blanks)"
                                        : ""));
    }
    previous = word;
  }
  if (node_words > 1) {
    report.Say(Level::kNote, "the last /N word gives the node: " +
                                 NumberText(settings.nodeNumber));
  }
  if (settings.skipProcessing && settings.snapshotRun) {
    report.Say(Level::kNote, "/T has no effect with /B");
  }
}

// The lines of the steps the run takes, in order.
void ReportSteps(Report& report, const Settings& settings,
                 const RunPlan& plan) {
  int step = 0;
  auto say = [&](Level level, const std::string& text) {
    report.Say(level, std::to_string(++step) + ". " + text);
  };
  if (plan.noUsers) {
    // With /B and /NOBULL nothing would have been counted or drawn anyway.
    const bool harmless = settings.skipProcessing && settings.noGraphs;
    say(harmless ? Level::kNote : Level::kError,
        "the report \"No USERS.BBS path defined in config file!\": no USERS "
        "setting, so no "
        "call is counted and no graph is written");
  }
  const float node = settings.nodeNumber < 1 ? 1 : settings.nodeNumber;
  if (plan.snapshot || plan.processing) {
    std::string record;
    try {
      record = "record " +
               std::to_string(RecordNumberOf(node, kSnapshotFileName)) +
               " of kestrel.tmp";
    } catch (const FatalError& error) {
      report.Say(Level::kError,
                 "node " + NumberText(node) + ": " + Ends(error.Line()));
    }
    if (plan.snapshot) {
      say(Level::kOk, "snapshot run for node " + NumberText(node) + " (" +
                          record + "): EXITINFO.BBS of the current directory");
    } else {
      say(Level::kOk,
          "processing run for node " + NumberText(node) + " (" + record + ")" +
              (settings.logCall ? ", with its line in kestrel.log" : ""));
    }
  }
  if (settings.logCall && !plan.processing) {
    report.Say(Level::kNote,
               "/L matters only in a processing run (neither /T nor /B)");
  }
  if (plan.graphs) {
    std::string graphs;
    for (const PathSetting& path : GraphPathSettings(settings)) {
      graphs += (graphs.empty() ? "" : ", ") + std::string(path.key);
    }
    say(Level::kOk,
        "the graphs: " +
            (graphs.empty() ? "none (all four are NONE)" : graphs) +
            (plan.processing ? "; skipped when kestrel.tmp is empty" : ""));
  }
  if (plan.frontDoor) {
    std::string outputs;
    if (settings.fdHis) outputs += "INBOUND.HIS (FDHIS)";
    if (settings.fdLog)
      outputs += std::string(outputs.empty() ? "" : ", ") + "its log (FDLOG)";
    if (settings.fdLast)
      outputs +=
          std::string(outputs.empty() ? "" : ", ") + "LASTCALL.FD (FDLAST)";
    say(outputs.empty() ? Level::kNote : Level::kOk,
        "the last caller to FrontDoor: " +
            (outputs.empty()
                 ? std::string("nothing, as FDHIS, FDLOG and FDLAST are not Y")
                 : outputs));
  }
  if (plan.todaysCallers) say(Level::kOk, "today's callers lists");
  if (plan.yesterdaysCallers) say(Level::kOk, "yesterday's callers lists");
  if (step == 0) say(Level::kOk, "nothing after reading kestrel.cfg");
}

// The settings that the planned steps open files by; an empty one is what
// the run ends with.
std::vector<PathSetting> NeededPathSettings(const Settings& settings,
                                            const RunPlan& plan) {
  std::vector<PathSetting> needed;
  auto add = [&](const std::vector<PathSetting>& more) {
    for (const PathSetting& path : more) {
      bool known =
          std::any_of(needed.begin(), needed.end(),
                      [&](const PathSetting& p) { return p.key == path.key; });
      if (!known) needed.push_back(path);
    }
  };
  if (plan.graphs) add(GraphPathSettings(settings));
  if (plan.frontDoor) add(FrontDoorPathSettings(settings));
  if (plan.todaysCallers || plan.yesterdaysCallers)
    add(CallersListPathSettings(settings));
  return needed;
}

bool IsPathKey(std::string_view key) {
  for (std::string_view path_key :
       {"USERS", "RAPATH", "ANSCALL", "ANSMESS", "ASCCALL", "ASCMESS",
        "FRODOLOG", "FRODOPATH", "TEXTFILES", "WEBPATH"}) {
    if (key == path_key) return true;
  }
  return false;
}

bool IsGraphKey(std::string_view key) {
  return key == "ANSCALL" || key == "ANSMESS" || key == "ASCCALL" ||
         key == "ASCMESS";
}

bool IsDirectoryKey(std::string_view key) {
  return key == "USERS" || key == "RAPATH" || key == "FRODOPATH" ||
         key == "TEXTFILES" || key == "WEBPATH";
}

bool IsColourKey(std::string_view key) {
  return key == "GRAPH" || key == "BORDER" || key == "NUMBER" || key == "GOAL";
}

ColourPair ColourOf(const Settings& settings, std::string_view key) {
  if (key == "GRAPH") return settings.graphColour;
  if (key == "BORDER") return settings.borderColour;
  if (key == "NUMBER") return settings.numberColour;
  return settings.goalColour;
}

// What the directory of a directory key is on disk.
std::string DirectoryState(const std::string& value, Level& level) {
  std::string real;
  try {
    real = ResolvePath(NormalizeSeparators(value), value);
  } catch (const FatalError& error) {
    level = Level::kNote;
    return "cannot be looked up: " + error.Line();
  }
  fs::Entry entry;
  if (fs::Look(real, fs::Links::kFollow, entry) != fs::Error::kOk ||
      entry.kind == fs::Kind::kMissing) {
    level = Level::kNote;
    return real + " does not exist";
  }
  if (entry.kind != fs::Kind::kDirectory) {
    level = Level::kNote;
    return real + " is no directory";
  }
  return real + " is a directory";
}

void ReportSettings(Report& report, const Settings& settings,
                    const RunPlan& plan, const Configuration& config) {
  const std::vector<PathSetting> needed = NeededPathSettings(settings, plan);
  const bool lists = plan.todaysCallers || plan.yesterdaysCallers;
  const bool ansi_graphs =
      plan.graphs && (!IsNoneGraphPath(settings.ansCallFile) ||
                      !IsNoneGraphPath(settings.ansMessFile));
  for (std::string_view key : ConfigurationKeys()) {
    const std::string name =
        std::string(key) + std::string(12 - key.size(), ' ');
    auto line = config.keyLines.find(key);
    const bool given = line != config.keyLines.end();
    const std::string value = SettingText(settings, key);
    const std::string from =
        given ? " (line " + std::to_string(line->second) + ")" : "";
    const auto need =
        std::find_if(needed.begin(), needed.end(),
                     [&](const PathSetting& p) { return p.key == key; });
    // A setting a planned step needs and does not have ends the run.
    if (need != needed.end()) {
      try {
        RequirePathSettings({*need});
      } catch (const FatalError& error) {
        report.Say(Level::kError,
                   name + (given ? Shown(value) + from : "no line") + ": " +
                       Ends(error.Line()));
        continue;
      }
    }
    if (key == "WEBPATH") {
      if (!settings.webPathGiven) {
        report.Say(Level::kOk, name + "no line: no web pages");
        continue;
      }
      if (plan.graphs || lists) {
        try {
          WebPagesWanted(settings.webPathGiven, settings.webPath);
        } catch (const FatalError& error) {
          report.Say(Level::kError,
                     name + Shown(value) + from + ": " + Ends(error.Line()));
          continue;
        }
      }
    }
    if (!given) {
      if (key == "USERS") continue;  // the no-users report among the steps
      if (IsColourKey(key) && ansi_graphs) {
        report.Say(Level::kNote, name + "no line: 0,0, black on black");
      } else {
        report.Say(Level::kOk,
                   name + "no line" + (value.empty() ? "" : ": " + value));
      }
      continue;
    }
    Level level = Level::kOk;
    const bool text_value = IsPathKey(key) || key == "BOARDNAME";
    std::string text = name + (text_value ? Shown(value) : value) + from;
    if (IsGraphKey(key) && IsNoneGraphPath(value)) {
      text += ": this graph is not written";
    } else if (key == "USERS" && value.empty()) {
      level = Level::kNote;
      text += ": only blanks, the same as no USERS line";
    } else if (IsPathKey(key)) {
      const std::string place = fs::kDrivePaths ? PlaceOfPath(value) : "";
      fs::Entry place_entry;
      if (!fs::kDrivePaths && HasDriveLetter(value)) {
        level = Level::kNote;
        text +=
            ": a drive letter, which Linux does not have; it reads as the "
            "relative path " +
            Shown(NormalizeSeparators(TrimLeft(value)));
      } else if (!value.empty() && value[0] == ' ') {
        level = Level::kNote;
        text +=
            ": begins with a blank, which is part of the path (one separator "
            "only)";
      } else if (!place.empty() && (fs::Look(place, fs::Links::kFollow,
                                             place_entry) != fs::Error::kOk ||
                                    place_entry.kind != fs::Kind::kDirectory)) {
        level = Level::kNote;
        text += HasDriveLetter(place)
                    ? ": the drive " + place.substr(0, 2) + " does not exist"
                    : ": the network share " +
                          place.substr(0, place.size() - 1) +
                          " does not answer";
      } else if (!IsAbsolutePath(value)) {
        level = Level::kNote;
        text +=
            ": a relative path, taken from the current directory of the run";
      }
      if (IsDirectoryKey(key) && !value.empty())
        text += "; " + DirectoryState(value, level);
    } else if (key == "CALLERS" &&
               (settings.callersMode < 1 || settings.callersMode > 3)) {
      level = lists ? Level::kError : Level::kNote;
      text += ": not 1, 2 or 3";
      if (lists)
        text +=
            "; " + Ends(std::string(kBadFileName) + " (CALLERS " + value + ")");
    } else if (key == "BOARDNAME") {
      const size_t length = settings.boardName.size();
      if (TitleIndent(ListKind::kYesterday, settings.boardName) < 0) {
        level = Level::kNote;
        text += ": " + std::to_string(length) +
                " characters; the callers lists centre up to 47 (today's up to "
                "51), a "
                "longer name starts at the left edge";
        if (24 + length > 80) text += " and runs past the 80th column";
      }
    } else if (IsColourKey(key)) {
      const ColourPair pair = ColourOf(settings, key);
      const int foreground = PcColourOf(pair.foreground);
      const int background = PcColourOf(pair.background) & 7;
      if (static_cast<float>(foreground) != pair.foreground) {
        level = Level::kNote;
        text += ": foreground " + NumberText(pair.foreground) +
                " shows as colour " + std::to_string(foreground) +
                " (colours are 0 to 31)";
      }
      if (static_cast<float>(background) != pair.background) {
        level = Level::kNote;
        text += ": background " + NumberText(pair.background) +
                " shows as colour " + std::to_string(background) +
                " (backgrounds are 0 to 7)";
      }
    }
    report.Say(level, text);
  }
}

// How a planned step uses a file, and what a missing one means.
enum class Use { kRead, kReadWrite, kAppend, kReplace };
enum class IfMissing {
  kCreated,      // created empty, as it is on a new board
  kWarned,       // created empty, but a working board always has it
  kLostCarrier,  // EXITINFO.BBS: the snapshot of a lost carrier
  kWritten,      // a bulletin the run writes
};

struct FileUse {
  std::string label;  // "USERS.BBS"
  std::string path;   // as the run forms it
  Use use;
  IfMissing missing;
  std::string_view key;  // the setting to look at
};

const char* VerbOf(Use use) {
  switch (use) {
    case Use::kRead:
      return "read";
    case Use::kReadWrite:
      return "read and written";
    case Use::kAppend:
      return "appended to";
    case Use::kReplace:
      return "written";
  }
  return "";
}

// The file a step would open: where it is, and whether the run can use it
// as it needs. Returns the resolved path when the file exists and can be
// used, otherwise the empty text.
std::string ReportFile(Report& report, const FileUse& file) {
  std::string real;
  try {
    real = ResolvePath(NormalizeSeparators(file.path), file.path);
  } catch (const FatalError& error) {
    report.Say(Level::kError, file.label + ": " + Ends(error.Line()));
    return {};
  }
  const std::string where = file.label + " " + real;
  fs::Entry entry;
  if (fs::Error error = fs::Look(real, fs::Links::kFollow, entry);
      error != fs::Error::kOk) {
    report.Say(Level::kError, where + ": " +
                                  Ends(std::string(MessageOfError(error)) +
                                       " (" + file.path + ")"));
    return {};
  }
  const std::string access_error =
      Ends(std::string(kPathFileAccessError) + " (" + file.path + ")");
  const std::string directory = DirectoryOf(real);
  const std::string directory_shown =
      directory.empty() ? "the current directory" : directory;
  if (entry.kind == fs::Kind::kDirectory) {
    report.Say(Level::kError,
               where + ": a directory where a file belongs; " + access_error);
    return {};
  }
  if (entry.kind != fs::Kind::kMissing) {
    fs::Access needed = file.use == Use::kRead        ? fs::Access::kRead
                        : file.use == Use::kReadWrite ? fs::Access::kReadWrite
                                                      : fs::Access::kWrite;
    if (file.use == Use::kReplace && entry.kind == fs::Kind::kFile) {
      // The new file is written beside the old one and takes its place;
      // on Windows not the place of a read-only file.
      if (!fs::MayAccess(directory.empty() ? "." : directory,
                         fs::Access::kWrite)) {
        report.Say(Level::kError, where +
                                      ": this user may not create files in " +
                                      directory_shown + "; " + access_error);
        return {};
      }
      if (fs::kReadOnlyRefusesReplacement &&
          !fs::MayAccess(real, fs::Access::kWrite)) {
        report.Say(Level::kError,
                   where + ": a read-only file, which is not replaced; " +
                       access_error);
        return {};
      }
    } else if (!fs::MayAccess(real, needed)) {
      report.Say(Level::kError, where + ": this user may not have it " +
                                    std::string(VerbOf(file.use)) + "; " +
                                    access_error);
      return {};
    }
    report.Say(Level::kOk,
               where + ": " +
                   (entry.kind == fs::Kind::kFile ? "a file" : "a device") +
                   ", " + VerbOf(file.use));
    return real;
  }
  fs::Entry parent;
  if (!directory.empty() &&
      (fs::Look(directory, fs::Links::kFollow, parent) != fs::Error::kOk ||
       parent.kind != fs::Kind::kDirectory)) {
    report.Say(Level::kError,
               where + ": its directory does not exist; " +
                   Ends(std::string(kPathNotFound) + " (" + file.path + ")"));
    return {};
  }
  if (!fs::MayAccess(directory.empty() ? "." : directory, fs::Access::kWrite)) {
    report.Say(Level::kError,
               where + ": missing, and this user may not create it in " +
                   directory_shown + "; " + access_error);
    return {};
  }
  switch (file.missing) {
    case IfMissing::kCreated:
      report.Say(Level::kNote, where + ": missing; the run creates it empty");
      break;
    case IfMissing::kWarned:
      report.Say(Level::kError, where +
                                    ": missing; the run creates it empty and "
                                    "warns \"Warning: created "
                                    "an empty " +
                                    real + "; is " + std::string(file.key) +
                                    " right?\" (RemoteAccess always has it)");
      break;
    case IfMissing::kLostCarrier:
      report.Say(Level::kNote,
                 where +
                     ": missing; the run creates it empty and the snapshot "
                     "is that of a lost carrier");
      break;
    case IfMissing::kWritten:
      report.Say(Level::kOk, where + ": missing; the run writes it");
      break;
  }
  return {};
}

// Reads `size` bytes at `offset` of an existing file without changing it;
// false when it cannot.
bool Peek(const std::string& path, int64_t offset, void* buffer, size_t size,
          int64_t& file_size) {
  fs::Handle handle;
  if (fs::Open(path, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return false;
  }
  size_t done = 0;
  bool ok = fs::Size(handle, file_size) == fs::Error::kOk &&
            fs::Read(handle, offset, buffer, size, done) == fs::Error::kOk;
  fs::Close(handle);
  if (ok)
    std::fill(static_cast<char*>(buffer) + done,
              static_cast<char*>(buffer) + size, 0);
  return ok;
}

void ReportFiles(Report& report, const Settings& settings, const RunPlan& plan,
                 const std::string& program_dir) {
  std::set<std::string> seen;
  auto check = [&](const FileUse& file) -> std::string {
    if (TrimLeft(file.path).empty() || !seen.insert(file.path).second)
      return {};
    return ReportFile(report, file);
  };
  auto in = [&](const std::string& directory, std::string_view name) {
    return TrimLeft(directory).empty() ? std::string()
                                       : JoinPath(directory, name);
  };
  const std::string tmp = JoinPath(program_dir, kSnapshotFileName);
  const std::string dat = JoinPath(program_dir, kDayHistoryFileName);
  if (plan.snapshot) {
    check({"EXITINFO.BBS",
           kExitInfoFileName,
           Use::kRead,
           IfMissing::kLostCarrier,
           {}});
    check({"kestrel.tmp", tmp, Use::kReadWrite, IfMissing::kCreated, {}});
  }
  if (plan.processing) {
    check({"kestrel.dat", dat, Use::kReadWrite, IfMissing::kCreated, {}});
    check({"USERS.BBS", in(settings.usersDir, kUsersFileName), Use::kRead,
           IfMissing::kWarned, "USERS"});
    std::string real =
        check({"kestrel.tmp", tmp, Use::kReadWrite, IfMissing::kCreated, {}});
    const float node = settings.nodeNumber < 1 ? 1 : settings.nodeNumber;
    unsigned char snapshot[kSnapshotSize] = {};
    int64_t size = 0;
    if (real.empty() || (Peek(real, 0, snapshot, 0, size) && size == 0)) {
      report.Say(Level::kNote,
                 "kestrel.tmp holds no snapshot yet: the run clears the "
                 "screen, shows \"Please "
                 "create the .TMP file first by running with a '/T'\" and "
                 "writes no graphs");
    } else {
      try {
        int64_t record = RecordNumberOf(node, kSnapshotFileName);
        // Both numbers 0 is the empty snapshot.
        if (Peek(real, (record - 1) * static_cast<int64_t>(kSnapshotRecordSize),
                 snapshot, sizeof snapshot, size) &&
            std::all_of(std::begin(snapshot), std::end(snapshot),
                        [](unsigned char b) { return b == 0; })) {
          report.Say(Level::kNote,
                     "node " + NumberText(node) +
                         " has no snapshot in kestrel.tmp: the call counts as "
                         "a lost carrier (no /T run since the last call)");
        }
      } catch (const FatalError&) {
        // Reported with the steps.
      }
    }
    if (settings.logCall) {
      check({"kestrel.log",
             JoinPath(program_dir, kActivityLogFileName),
             Use::kAppend,
             IfMissing::kCreated,
             {}});
    }
  }
  if (plan.graphs) {
    check({"kestrel.dat", dat, Use::kRead, IfMissing::kCreated, {}});
    for (const PathSetting& path : GraphPathSettings(settings)) {
      check({std::string(path.key), path.value, Use::kReplace,
             IfMissing::kWritten, path.key});
    }
  }
  const bool lists = plan.todaysCallers || plan.yesterdaysCallers;
  if (plan.frontDoor || lists) {
    const std::string lastcall =
        TrimLeft(settings.raPath).empty() ? "" : LastCallPath(settings);
    std::string real = check(
        {"LASTCALL.BBS", lastcall, Use::kRead, IfMissing::kWarned, "RAPATH"});
    int64_t size = -1;
    unsigned char none[1];
    if (!real.empty() && Peek(real, 0, none, 0, size) && size == 0) {
      report.Say(
          Level::kNote,
          "LASTCALL.BBS is empty (the day's first call empties it): " +
              std::string(plan.frontDoor ? "no caller to pass on, " : "") +
              (lists ? "no callers in the lists" : ""));
    }
  }
  if (plan.frontDoor) {
    if (settings.fdHis) {
      check({"INBOUND.HIS", in(settings.frodoPath, kInboundHisFileName),
             Use::kReadWrite, IfMissing::kCreated, "FRODOPATH"});
    }
    if (settings.fdLog) {
      check({"FRODOLOG", settings.frodoLog, Use::kAppend, IfMissing::kCreated,
             "FRODOLOG"});
    }
    if (settings.fdLast) {
      check({"LASTCALL.FD", in(settings.frodoPath, kLastCallFdFileName),
             Use::kReadWrite, IfMissing::kCreated, "FRODOPATH"});
    }
  }
  if (lists && settings.callersMode >= 1 && settings.callersMode <= 3) {
    for (ListKind kind : {ListKind::kToday, ListKind::kYesterday}) {
      if (kind == ListKind::kToday ? !plan.todaysCallers
                                   : !plan.yesterdaysCallers)
        continue;
      const ListKindLayout& layout = LayoutOf(kind);
      if (settings.callersMode != 2) {
        check({layout.ansiFile, in(settings.textFiles, layout.ansiFile),
               Use::kReplace, IfMissing::kWritten, "TEXTFILES"});
      }
      if (settings.callersMode != 1) {
        check({layout.plainFile, in(settings.textFiles, layout.plainFile),
               Use::kReplace, IfMissing::kWritten, "TEXTFILES"});
      }
    }
  }
  if (settings.webPathGiven && (plan.graphs || lists)) {
    check({"index.html", in(settings.webPath, "index.html"), Use::kReplace,
           IfMissing::kWritten, "WEBPATH"});
  }
}

}  // namespace

int CheckSetUp(std::string_view command_tail, const RunContext& context) {
  Report report(context.console);
  report.Heading(
      "Kestrel --check: kestrel.cfg and the switches as a run reads them. "
      "Nothing is written.");
  Settings settings;
  ReadSwitches(command_tail, settings);
  report.Gap();
  report.Heading("kestrel.cfg");
  Configuration config;
  if (context.programDir.empty()) {
    report.Say(Level::kError, "the program directory is unknown; " +
                                  Ends(std::string(kIllegalFunctionCall) +
                                       " (program directory)"));
  } else {
    config = ReportConfiguration(report, context.programDir, settings);
  }
  report.Gap();
  report.Heading("Switches");
  ReportSwitches(report, command_tail, settings);
  if (config.read) {
    const RunPlan plan = PlanOf(settings);
    report.Gap();
    report.Heading("Steps, in order");
    ReportSteps(report, settings, plan);
    report.Gap();
    report.Heading("Settings");
    ReportSettings(report, settings, plan, config);
    report.Gap();
    report.Heading("Files");
    ReportFiles(report, settings, plan, context.programDir);
  }
  report.Gap();
  const std::string counts = std::to_string(report.errors()) +
                             (report.errors() == 1 ? " error, " : " errors, ") +
                             std::to_string(report.notes()) +
                             (report.notes() == 1 ? " note" : " notes");
  report.Heading(
      report.errors() > 0
          ? counts +
                ": a run with these switches would fail or count wrongly "
                "(exit code 1)."
          : counts +
                ": nothing stands in the way of a run with these switches "
                "(exit code 0).");
  return report.errors() > 0 ? 1 : 0;
}

}  // namespace kestrel
