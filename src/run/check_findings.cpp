/*
 * Turns what a run would read from kestrel.cfg and the command line into lines of a report,
 * without running anything. ReportConfiguration must go first: it parses the file line by line
 * into the caller's Settings and notes in Configuration which line set each key. ReportSettings
 * and ReportSteps then read both, beside the planned steps, to judge values and to list what the
 * run would do. Findings that would end a run go to Report::Fatal with an order number: 0 for an
 * unreadable file, the line number for a malformed line, the step's place for a missing setting.
 */
#include "run/check_findings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "callers/list_kind.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"
#include "graphs/graph_step.h"
#include "platform/file_system.h"
#include "platform/system.h"
#include "run/command_line.h"
#include "run/config.h"
#include "run/run.h"
#include "textio/fatal.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "textio/text.h"
#include "textio/text_encoding.h"
#include "textio/textfile.h"

namespace kestrel {

namespace {

// Counts each kind of line end up to the first Ctrl-Z, or to the end of the text when there is
// none. A CR LF pair counts once and not as a CR and an LF: "a\r\n\nb\r" gives one CR LF, one LF
// and one CR, so three styles and the mixed note.
void ReportLineEnds(Report& report, std::string_view bytes) {
  size_t end = bytes.find('\x1A');
  std::string_view text = bytes.substr(0, end);
  int crlf = 0, cr = 0, lf = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++crlf;
      // Steps over the LF of the pair, which would otherwise be counted again as a bare LF and
      // make a plain CR LF file look mixed.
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
  // Blanks, line ends and further Ctrl-Z bytes after the first are mere padding and draw no note;
  // only other text behind the mark is worth telling, since it is lost.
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
  // One entry for each line, zeros included, so the caller may index the result by line number
  // without a check of its own.
  std::vector<int> counts(line_count, 0);
  size_t next = 0;
  size_t index = 0;
  ForEachTextLine(text.text, [&](std::string_view line) {
    // The line is a view into text.text, so the distance between the two pointers is its offset
    // there, the same measure text.replaced uses. A copied line would make this subtraction
    // meaningless.
    const auto start = static_cast<size_t>(line.data() - text.text.data());
    while (next < text.replaced.size() && text.replaced[next] < start) ++next;
    // Both lists run in ascending order, so one cursor serves the whole text. With "ab\ncd" and
    // replaced offsets 1 and 4, the first line covers 0 to 1 and takes the 1, the second covers 3
    // to 4 and takes the 4: one each.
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
                   Settings& settings, Configuration& config, long order) {
  // Parsing one line at a time lets a malformed line be reported by itself while the lines after
  // it are still read. The values add up in the same settings, so a later line for a key replaces
  // an earlier one. After a fatal line the remarks below are left out.
  try {
    ParseConfiguration({line}, settings);
  } catch (const FatalError& error) {
    report.Fatal(where + ": ", error.Line(), order);
    return;
  }
  // Exactly one character after the key is the separator and the value starts behind it. A line
  // that is the key alone, or the key and its separator, has an empty value.
  const size_t k = key.size();
  const std::string value =
      line.size() > k + 1 ? line.substr(k + 1) : std::string();
  if (line.size() > k) {
    // The cast matters: isalnum is undefined for negative values, which CP437 bytes above 127 are
    // where char is signed. For "CALLERS12" the separator is "1" and the value only "2", which the
    // note brings to light.
    const unsigned char separator = static_cast<unsigned char>(line[k]);
    if (std::isalnum(separator)) {
      report.Say(Level::kNote,
                 where + ": a " + std::string(key) +
                     " line whose separator is " +
                     Shown(std::string(1, line[k])) +
                     " (one character after the key, whatever it is)");
    }
  }
  // Two ways to a silent 0: a value with no digit at all, and one with digits that starts with
  // something else, such as "x5". An empty value gets no remark here, and one that starts with a
  // blank and holds digits is passed over too.
  if (FormOfKey(key) == KeyForm::kNumber) {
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
  // A value aligned in a column: what the run's warning says.
  if (const std::string reading = BlankValueReadingOf(line); !reading.empty()) {
    report.Say(Level::kNote, where + ": " + reading + "; a run warns of it");
  }
  // The caller enters this line in keyLines only after this function returns, so what is found
  // here is the previous line with the key. Entering it earlier would make every key look
  // repeated.
  auto seen = config.keyLines.find(key);
  if (seen != config.keyLines.end()) {
    report.Say(Level::kNote, where + ": " + std::string(key) +
                                 " again: replaces line " +
                                 std::to_string(seen->second));
  }
}

}  // namespace

// Leading blanks are skipped and only the letters A to Z count, in either case. What follows the
// colon does not matter, so "C:USERS.BBS" has a drive letter although it is no absolute path.
bool HasDriveLetter(std::string_view path) {
  std::string text = TrimLeft(path);
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') ||
          (text[0] >= 'a' && text[0] <= 'z'));
}

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where paths have drives (Windows): the drive ("C:\") or network share
// ("\\SERVER\BBS\") a path lies on, or "" for a path on the current drive.
std::string PlaceOfPath(const std::string& path) {
  // Cuts the first two characters as they stand, so it suits only a path without leading blanks.
  // ReportSettings tests for a leading blank before it uses the place.
  if (HasDriveLetter(path)) return path.substr(0, 2) + "\\";
  if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
    return {};
  // For "\\SRV\BBS\USERS.BBS" the server ends at 5 and the share at 9, which gives "\\SRV\BBS\".
  // An empty server or share name, or no separator after the server, gives no place, and so
  // nothing to look up.
  size_t server_end = path.find_first_of("/\\", 2);
  if (server_end == std::string::npos || server_end == 2) return {};
  size_t share_end = path.find_first_of("/\\", server_end + 1);
  if (share_end == server_end + 1) return {};
  return path.substr(0, share_end) + "\\";
}

// A path that does not depend on the current directory: from the root, or
// on Windows from a drive's root or a share.
bool IsAbsolutePath(const std::string& path) {
  // An empty path counts as relative. So does "C:USERS.BBS", which hangs on the current directory
  // of drive C; a drive needs a separator right behind the colon.
  if (path.empty()) return false;
  if (IsSeparator(path[0])) return true;
  return fs::kDrivePaths && HasDriveLetter(path) && path.size() > 2 &&
         IsSeparator(path[2]);
}

}  // namespace

// Fills settings as the run would and returns where each key was set. When the file cannot be
// read, settings stay untouched and config.read is not set.
Configuration ReportConfiguration(Report& report,
                                  const std::string& program_dir,
                                  Settings& settings) {
  Configuration config;
  const std::string path = JoinPath(program_dir, kConfigFileName);
  std::string bytes;
  try {
    bytes = ReadTextBytes(path);
  } catch (const FatalError& error) {
    // Only a missing file draws the run's warning before its fatal line; other failures to read go
    // straight to the fatal line.
    if (error.message() == kFileNotFound) {
      report.Say(Level::kNote, "a run warns first " +
                                   Shown(NoConfigurationWarning(program_dir)));
    }
    // Order 0 puts this before the malformed lines, whose orders are their line numbers and start
    // at 1.
    report.Fatal("kestrel.cfg cannot be read; ", error.Line(), 0);
    return config;
  }
  config.read = true;
  try {  // the run's warnings; a malformed line is reported below
    // The whole file is parsed once more into settings that are thrown away, just for the warning
    // text. The caller's settings are filled only by the loop below. When a malformed line throws,
    // noUsersWarning keeps its initial value.
    Settings scratch;
    ConfigurationWarnings warnings;
    ReadConfiguration(program_dir, scratch, &warnings);
    config.noUsersWarning = warnings.noUsers;
  } catch (const FatalError&) {
  }
  // Lines are split from the converted text, not from the raw bytes, because the offsets of
  // replaced characters refer to the converted text.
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
    // Stands before the test for comments, so text that CP437 cannot hold is noted in ";" lines
    // too. The UTF-8 hint is given only when the file was taken as CP437 and nothing in the line
    // was replaced.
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
      ReportKeyLine(report, where, line, key, settings, config, number);
      // Set even when the line was fatal, so ReportSettings treats the key as given. With repeated
      // keys the last line number stays.
      config.keyLines[key] = number;
      continue;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      // A key is recognised only at the very start of a line. The trimmed line is looked up merely
      // to tell which setting the blank has disabled.
      std::string_view meant = KeyOfLine(TrimLeft(line));
      report.Say(Level::kNote,
                 where + ": begins with a blank and is ignored" +
                     (meant.empty() ? ""
                                    : "; without the blank it would set " +
                                          std::string(meant)));
      continue;
    }
    // The first word, cut at a blank, "=", ":" or tab, is compared in capitals: "Usrs=C:\BBS" is
    // looked up as "USRS". NearestKey may return nothing, and then no guess is offered.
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
    // The word that asks for this report is dropped, so that a tail holding nothing else reads as
    // "none".
    if (UpperCase(word) != "--CHECK") words.push_back(word);
  }
  if (words.empty()) report.Say(Level::kOk, "none");
  std::string previous;
  int node_words = 0;
  for (const std::string& word : words) {
    const std::string upper = UpperCase(word);
    if (IsNodeSwitch(upper)) {
      ++node_words;
      const std::string rest = upper.substr(2);
      // Narrowed to float, as the node is shown and compared as a float from here on.
      const float value = static_cast<float>(NumericValue(rest));
      std::string text = Shown(word) + ": node " + NumberText(value);
      if (value < 1) text += ", which is node 1";
      // The digits must read back exactly as typed. "/N3" is plain; "/N03" reads back as 3 and
      // "/N0" is below 1, so both become notes that show the node really used.
      const bool plain_number = rest == NumberText(value) && value >= 1;
      report.Say(plain_number ? Level::kOk : Level::kNote,
                 text + (rest.empty() ? " (no number after /N)" : ""));
    } else if (IsFlagSwitch(upper)) {
      report.Say(Level::kOk, Shown(word));
    } else {
      const bool number =
          !word.empty() &&
          word.find_first_not_of("0123456789.") == std::string::npos;
      // Two common slips get a hint: "/N 3", where the number stands alone right after a bare /N,
      // and "/T/B", where a slash past the first character shows switches run together.
      report.Say(Level::kNote, Shown(word) + ": no switch, ignored" +
                                   (number && UpperCase(previous) == "/N"
                                        ? " (the node number belongs to its "
                                          "/N, without a blank: /N" +
                                              word + ")"
                                    : word.find('/', 1) != std::string::npos
                                        ? " (switches are separated by blanks)"
                                        : ""));
    }
    // Kept for every word, switches too, since the hint about /N depends on the word directly
    // before.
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

// Lists the steps of the plan in the order of the tests below. Whether a step appears comes from
// plan; settings and config only supply its details.
void ReportSteps(Report& report, const Settings& settings, const RunPlan& plan,
                 const Configuration& config) {
  int step = 0;
  // The number rises only through this lambda. Remarks that belong to no step of their own, such
  // as the one on /L, go to report.Say directly and leave the numbering alone.
  auto say = [&](Level level, const std::string& text) {
    report.Say(level, std::to_string(++step) + ". " + text);
  };
  if (plan.noUsers) {
    say(Level::kNote,
        "the report \"No USERS.BBS path defined in config file!\": no USERS "
        "setting, so no call is counted and no graph is written" +
            // A run that counts nothing and writes no graph loses nothing.
            (settings.skipProcessing && settings.noGraphs
                 ? std::string()
                 : "; a run warns " + Shown(config.noUsersWarning)));
  }
  const float node = settings.nodeNumber < 1 ? 1 : settings.nodeNumber;
  // By default nearbyint takes a half to the even neighbour: node 2.5 names record 2 and node 3.5
  // record 4.
  const double rounded = std::nearbyint(static_cast<double>(node));
  const std::string record =
      rounded <= static_cast<double>(kMaxRecordNumber)
          ? "record " + std::to_string(static_cast<int64_t>(rounded)) +
                " of kestrel.tmp"
          : "no record of kestrel.tmp";
  if (plan.snapshot) {
    say(Level::kOk, "snapshot run for node " + NumberText(node) + " (" +
                        record + "): EXITINFO.BBS of the current directory");
  } else if (plan.processing) {
    say(Level::kOk,
        "processing run for node " + NumberText(node) + " (" + record + ")" +
            (settings.logCall ? ", with its line in kestrel.log" : ""));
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
  // Reached with 0 only when none of the tests above reported a step.
  if (step == 0) say(Level::kOk, "nothing after reading kestrel.cfg");
}

namespace {

// What the directory of a directory key is on disk.
std::string DirectoryState(const std::string& value, Level& level) {
  // The level is only ever raised to a note, never set back, so a note the caller has already made
  // survives a directory that is found.
  std::string real;
  try {
    real = ResolvePath(NormalizeSeparators(value), value);
  } catch (const FatalError& error) {
    level = Level::kNote;
    return "cannot be looked up: " + error.Line();
  }
  // A relative path shown as the run would take it from here.
  const std::string shown = NormalizeSeparators(os::AbsolutePath(real));
  fs::Entry entry;
  // Links are followed, so a link to a directory passes as one. A look that fails for another
  // reason is reported like a missing directory.
  if (fs::Look(real, fs::Links::kFollow, entry) != fs::Error::kOk ||
      entry.kind == fs::Kind::kMissing) {
    level = Level::kNote;
    return shown + " does not exist";
  }
  if (entry.kind != fs::Kind::kDirectory) {
    level = Level::kNote;
    return shown + " is no directory";
  }
  return shown + " is a directory";
}

// The first step, by its place in the run, whose required settings hold
// `key`, and the key's place among them; -1 when no step requires it.
long long RequiredOrder(const std::vector<StepPlan>& steps,
                        std::string_view key) {
  // The first match wins, so a key that several steps require is reported at the earliest of them.
  // The caller tells "not required" by the negative result.
  for (size_t s = 0; s < steps.size(); ++s) {
    const std::vector<PathSetting>& required = steps[s].required;
    for (size_t i = 0; i < required.size(); ++i) {
      if (required[i].key == key)
        return StepOrder(s) + static_cast<long long>(i);
    }
  }
  return -1;
}

bool ReadByAStep(const std::vector<StepPlan>& steps, std::string_view key) {
  for (const StepPlan& step : steps) {
    if (std::find(step.reads.begin(), step.reads.end(), key) !=
        step.reads.end())
      return true;
  }
  return false;
}

}  // namespace

// Goes through all known keys, given or not, and says at most one line for each: remarks gather in
// text and level and are reported at the end, while the early cases report and continue.
void ReportSettings(Report& report, const Settings& settings,
                    const std::vector<StepPlan>& steps,
                    const Configuration& config) {
  const bool lists = settings.todaysCallers || settings.yesterdaysCallers;
  // "NONE" leaves out a graph; it is a file name to the other file keys.
  const std::vector<std::string_view> graph_keys =
      GraphPlan(settings, "", true).reads;
  for (std::string_view key : ConfigurationKeys()) {
    // Pads the name to 12 columns: USERS gets 7 blanks. A key longer than 12 characters would make
    // the unsigned subtraction wrap and the string constructor throw, so a new long key needs a
    // wider column.
    const std::string name =
        std::string(key) + std::string(12 - key.size(), ' ');
    auto line = config.keyLines.find(key);
    const bool given = line != config.keyLines.end();
    // Taken from the parsed settings and not from the line, so it is also there for a key without
    // a line, as its default.
    const std::string value = SettingText(settings, key);
    const std::string from =
        given ? " (line " + std::to_string(line->second) + ")" : "";
    const KeyNames names = WhatKeyNames(key);
    const KeyForm form = FormOfKey(key);
    // A setting a planned step needs and does not have ends the run.
    if (const long long order = RequiredOrder(steps, key);
        order >= 0 && (key != "WEBPATH" || settings.webPathGiven) &&
        TrimLeft(value).empty()) {
      report.Fatal(
          name + (given ? Shown(value) + from : "no line") + ": ",
          std::string(kBadFileName) + " (" + std::string(key) + " is empty)",
          order);
      continue;
    }
    if (key == "WEBPATH" && !settings.webPathGiven) {
      report.Say(Level::kOk, name + "no line: no web pages");
      continue;
    }
    const bool read = ReadByAStep(steps, key);
    if (!given) {
      if (key == "USERS") continue;  // the no-users report among the steps
      // Missing colours matter only if a step reads them and at least one of the two ANSI graph
      // files is not NONE; otherwise the plain line is enough.
      if (form == KeyForm::kColourPair && read &&
          (!IsNoneGraphPath(settings.ansCallFile) ||
           !IsNoneGraphPath(settings.ansMessFile))) {
        report.Say(Level::kNote, name + "no line: 0,0, black on black");
      } else {
        report.Say(Level::kOk,
                   name + "no line" + (value.empty() ? "" : ": " + value));
      }
      continue;
    }
    Level level = Level::kOk;
    const bool text_value = names != KeyNames::kNothing || key == "BOARDNAME";
    std::string text = name + (text_value ? Shown(value) : value) + from;
    // Must come before the path tests, which would describe NONE as a relative path.
    if (names == KeyNames::kFile && IsNoneGraphPath(value) &&
        std::find(graph_keys.begin(), graph_keys.end(), key) !=
            graph_keys.end()) {
      text += ": this graph is not written";
    } else if (key == "USERS" && value.empty()) {
      level = Level::kNote;
      text += ": only blanks, the same as no USERS line";
    } else if (names != KeyNames::kNothing) {
      // Left empty where paths have no drives, which switches off the test of the drive or share
      // below.
      const std::string place = fs::kDrivePaths ? PlaceOfPath(value) : "";
      fs::Entry place_entry;
      if (!fs::kDrivePaths && HasDriveLetter(value)) {
        level = Level::kNote;
        text +=
            ": a drive letter, which Linux does not have; it reads as the "
            "relative path " +
            Shown(NormalizeSeparators(TrimLeft(value)));
      } else if (!value.empty() && value[0] == ' ') {
        // Tested ahead of the drive and the relative path, as both would misread a value that
        // starts with a blank.
        level = Level::kNote;
        text +=
            ": begins with a blank, which is part of the path (one separator "
            "only)";
      } else if (!place.empty() && (fs::Look(place, fs::Links::kFollow,
                                             place_entry) != fs::Error::kOk ||
                                    place_entry.kind != fs::Kind::kDirectory)) {
        // Both cases drop the closing backslash that PlaceOfPath adds: a drive keeps two
        // characters, a share all but the last.
        level = Level::kNote;
        text += HasDriveLetter(place)
                    ? ": the drive " + place.substr(0, 2) + " does not exist"
                    : ": the network share " +
                          place.substr(0, place.size() - 1) +
                          " does not answer";
      } else if (!IsAbsolutePath(value)) {
        level = Level::kNote;
        text +=
            ": a relative path, which depends on the current directory of the "
            "run";
        // A directory is left out here because DirectoryState shows its absolute path just below.
        if (names != KeyNames::kDirectory) {
          text +=
              ": from here it is " +
              NormalizeSeparators(os::AbsolutePath(NormalizeSeparators(value)));
        }
      }
      if (names == KeyNames::kDirectory && !value.empty())
        text += "; " + DirectoryState(value, level);
    } else if (key == "CALLERS" &&
               (settings.callersMode < 1 || settings.callersMode > 3)) {
      // The lists' step reports what a run ends with.
      level = lists ? Level::kOk : Level::kNote;
      text += ": not 1, 2 or 3";
    } else if (key == "BOARDNAME") {
      const size_t length = settings.boardName.size();
      // The yesterday list is asked because it has the tighter limit of the two, 47 against 51; a
      // negative indent means the name cannot be centred.
      if (TitleIndent(ListKind::kYesterday, settings.boardName) < 0) {
        level = Level::kNote;
        text += ": " + std::to_string(length) +
                " characters; the callers lists centre up to 47 (today's up to "
                "51), a "
                "longer name starts at the left edge";
        // A name of 56 characters makes exactly 80 and still fits; 57 makes 81 and draws the extra
        // remark.
        if (24 + length > 80) text += " and runs past the 80th column";
      }
    } else if (form == KeyForm::kColourPair) {
      const ColourPair pair = ColourSetting(settings, key);
      const int foreground = PcColourOf(pair.foreground);
      // Keeps the low three bits, so a colour of 9 becomes 1 as a background.
      const int background = PcColourOf(pair.background) & 7;
      // Compared as floats, so a fraction is noticed as well as a number out of range: the whole
      // number shown can never equal 2.5.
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

}  // namespace kestrel
