// The four graph files as the graph step writes them, byte for byte, and
// as an ANSI terminal shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/console.h"
#include "graphs/graph_step.h"
#include "platform/file_system.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/fatal.h"
#include "textio/text.h"

namespace kestrel {
namespace {

using test::CapturedConsole;
using test::FileExists;
using test::FixedClock;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string Times(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

const std::string kBar = "\xDB\xDD";                      // █▌
const std::string kBorderBar = "\xB3";                    // │
const std::string kAxis = "   \xC0" + Times("\xC4", 74);  // └ and 74 ─

// The sequences of the worked colour pairs used below.
const std::string kGraph14on1 = "\x1b[0;1;1;33;44m";
const std::string kBorder9on0 = "\x1b[0;1;1;34;40m";
const std::string kNumber28on7 = "\x1b[0;1;5;31;47m";
const std::string kGoal20on0 = "\x1b[0;5;5;31;40m";
const std::string kBlackOnBlack = "\x1b[0;0;0;30;40m";
const std::string kGoalLabelWhite = "\x1b[0;1;37;40m";

// Lines joined by CR LF, the last one without: 23 lines, 22 line ends.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& file) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (;;) {
    size_t end = file.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(file.substr(pos));
      return lines;
    }
    lines.push_back(file.substr(pos, end - pos));
    pos = end + 2;
  }
}

// 20 row texts, top first, from (count, text) runs.
std::vector<std::string> Rows(
    std::initializer_list<std::pair<int, std::string>> runs) {
  std::vector<std::string> rows;
  for (const auto& [count, text] : runs) rows.insert(rows.end(), count, text);
  EXPECT_EQ(rows.size(), 20u);
  return rows;
}

class GraphFilesTest : public ::testing::Test {
 protected:
  GraphFilesTest() {
    settings_.ansCallFile = dir_ / "calls.ans";
    settings_.ascCallFile = dir_ / "calls.asc";
    settings_.ansMessFile = dir_ / "mess.ans";
    settings_.ascMessFile = dir_ / "mess.asc";
  }
  ~GraphFilesTest() override { fs::TEST_ResetFaults(); }

  // A history of 45 records, 4 February 1997 first: calls 12, 10, 4, -3 in
  // records 1 to 4, 11 and 2 in records 34 and 35, and 50 in record 36,
  // which is not shown; messages 3, 0, 30, -5, then 39 in record 35 and
  // 200 in record 36.
  void WriteSampleHistory() {
    std::string history;
    for (int k = 1; k <= 45; ++k) {
      int messages = 0, calls = 0;
      switch (k) {
        case 1:
          messages = 3;
          calls = 12;
          break;
        case 2:
          calls = 10;
          break;
        case 3:
          messages = 30;
          calls = 4;
          break;
        case 4:
          messages = -5;
          calls = -3;
          break;
        case 34:
          calls = 11;
          break;
        case 35:
          messages = 39;
          calls = 2;
          break;
        case 36:
          messages = 200;
          calls = 50;
          break;
        default:
          break;
      }
      history += test::DayBytes(2450484 - (k - 1), messages, calls);
    }
    WriteFile(dir_ / "kestrel.dat", history);
  }

  void SampleColoursAndGoals() {
    settings_.graphColour = {14, 1};
    settings_.borderColour = {9, 0};
    settings_.numberColour = {28, 7};
    settings_.goalColour = {20, 0};
    settings_.callGoal = 10;
    settings_.messGoal = 40;
  }

  void Step() {
    RunContext context{console_, clock_, dir_.path()};
    GraphStep(settings_, context);
  }

  TempDir dir_;
  FixedClock clock_{"02-04-1997", "09:05:00"};
  CapturedConsole console_;
  Settings settings_;
};

std::string Progress(const char* step_text) {
  return std::string("{14}") + kBranchPrefix + "{9}" + step_text + "\n{14}";
}

// The sample history's calls rows (scale step 1, goal 10 on row 10) and
// messages rows (scale step 2 as the maximum is 39, goal 40 on row 20).
std::vector<std::string> SampleCallsRows() {
  return Rows({{8, Blanks(70)},
               {1, Blanks(68) + kBar},
               {1, "  " + kBar + Blanks(64) + kBar},
               {1, "--{Goal: 10}" + Times("--", 27) + kBar + kBar},
               {5, "  " + kBar + Blanks(62) + kBar + kBar},
               {2, "  " + kBar + Blanks(60) + kBar + kBar + kBar},
               {2, kBar + kBar + Blanks(60) + kBar + kBar + kBar}});
}
std::vector<std::string> SampleMessagesRows() {
  return Rows({{1, "--{Goal: 40}" + Times("--", 29)},
               {4, kBar + Blanks(68)},
               {14, kBar + Blanks(62) + kBar + Blanks(4)},
               {1, kBar + Blanks(62) + kBar + "  " + kBar}});
}
const char* const kCallsLabels[20] = {
    " 20", " 19", " 18", " 17", " 16", " 15", " 14", " 13", " 12", " 11",
    " 10", "  9", "  8", "  7", "  6", "  5", "  4", "  3", "  2", "  1"};
const char* const kMessagesLabels[20] = {
    " 40", " 38", " 36", " 34", " 32", " 30", " 28", " 26", " 24", " 22",
    " 20", " 18", " 16", " 14", " 12", " 10", "  8", "  6", "  4", "  2"};

const std::string kFooter = Blanks(48) + "Bargraph for 02-04-1997 \xC4\xD9";

// The ANSI and the plain file of one measure of the sample, with its
// colours: the header lines, 20 rows (the row at `goal_index` in the goal's
// colours), the axis and the footer.
std::pair<std::string, std::string> SampleFiles(
    const std::string& ansi_header, const std::string& plain_header,
    const char* const labels[20], const std::vector<std::string>& rows,
    int goal_index) {
  std::vector<std::string> ansi = {ansi_header};
  std::vector<std::string> plain = {plain_header};
  for (int i = 0; i < 20; ++i) {
    bool goal_row = i == goal_index;
    ansi.push_back((goal_row ? kGoalLabelWhite : kNumber28on7) + labels[i] +
                   kBorder9on0 + kBorderBar +
                   (goal_row ? kGoal20on0 : kGraph14on1) + rows[i]);
    plain.push_back(labels[i] + kBorderBar + rows[i]);
  }
  ansi.push_back(kBorder9on0 + kAxis);
  ansi.push_back(kNumber28on7 + kFooter);
  plain.push_back(kAxis);
  plain.push_back(kFooter);
  return {FileOf(ansi), FileOf(plain)};
}

TEST_F(GraphFilesTest, FourFilesByteForByteInTheirOrder) {
  WriteSampleHistory();
  SampleColoursAndGoals();
  std::string history = ReadFile(dir_ / "kestrel.dat");
  Step();

  struct Measure {
    const char* ansi_file;
    const char* plain_file;
    const char* ansi_header;
    const char* plain_header;
    const char* const* labels;
    std::vector<std::string> rows;
    int goal_index;
  } measures[] = {
      // The calls' goal is on row 10.
      {"calls.ans", "calls.asc",
       "\x1b[2J\x1b[0;1;37m   Kestrel  \x1b[1;33m   Calls-Per-Day for 12-31 "
       "through 02-04\x1b[0;1;30;40m       Kestrel Bar Grapher",
       "   Kestrel        Calls-Per-Day for 12-31 through 02-04       "
       "Kestrel Bar Grapher",
       kCallsLabels, SampleCallsRows(), 10},
      // The messages' goal is on row 20.
      {"mess.ans", "mess.asc",
       "\x1b[2J\x1b[0;1;37m   Kestrel  \x1b[1;33m   Messages-Per-Day for 12-31 "
       "through 02-04\x1b[0;1;30;40m     Kestrel Bar Grapher",
       "   Kestrel     Messages-Per-Day for 12-31 through 02-04     "
       "Kestrel Bar Grapher",
       kMessagesLabels, SampleMessagesRows(), 0},
  };
  for (const Measure& m : measures) {
    auto [ansi, plain] = SampleFiles(m.ansi_header, m.plain_header, m.labels,
                                     m.rows, m.goal_index);
    EXPECT_EQ(ReadFile(dir_ / m.ansi_file), ansi);
    EXPECT_EQ(ReadFile(dir_ / m.plain_file), plain);
  }
  EXPECT_EQ(console_.transcript,
            Progress(kStepAnsiCalls) + Progress(kStepAsciiCalls) +
                Progress(kStepAnsiMessages) + Progress(kStepAsciiMessages));
  EXPECT_EQ(ReadFile(dir_ / "kestrel.dat"), history);  // only read
}

// Also the first /B run before any processed call: kestrel.dat is created
// empty and every day reads as zero.
TEST_F(GraphFilesTest, EmptyHistoryWithAbsentColoursAndGoals) {
  Step();
  EXPECT_TRUE(FileExists(dir_ / "kestrel.dat"));
  EXPECT_EQ(test::FileSize(dir_ / "kestrel.dat"), 0);

  std::vector<std::string> ansi = {
      "\x1b[2J\x1b[0;1;37m   Kestrel  \x1b[1;33m   Calls-Per-Day for 12-31 "
      "through 02-04\x1b[0;1;30;40m       Kestrel Bar Grapher"};
  std::vector<std::string> plain = {
      "   Kestrel     Messages-Per-Day for 12-31 through 02-04     "
      "Kestrel Bar Grapher"};
  for (int i = 0; i < 20; ++i) {
    ansi.push_back(kBlackOnBlack + kCallsLabels[i] + kBlackOnBlack +
                   kBorderBar + kBlackOnBlack + Blanks(70));
    plain.push_back(kCallsLabels[i] + kBorderBar + Blanks(70));
  }
  ansi.push_back(kBlackOnBlack + kAxis);
  ansi.push_back(kBlackOnBlack + kFooter);
  plain.push_back(kAxis);
  plain.push_back(kFooter);
  EXPECT_EQ(ReadFile(dir_ / "calls.ans"), FileOf(ansi));
  EXPECT_EQ(ReadFile(dir_ / "mess.asc"), FileOf(plain));
}

// What a terminal shows: the SGR and clear-screen sequences take no room,
// every other byte one column, CP437 as the PC screen draws it.
std::vector<std::string> TerminalView(const std::string& file) {
  std::string visible;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\x1b') {
      EXPECT_EQ(file.at(i + 1), '[');
      size_t end = file.find_first_of("mJ", i);
      EXPECT_NE(end, std::string::npos);
      i = end;
      continue;
    }
    visible += file[i];
  }
  std::vector<std::string> lines = SplitLines(visible);
  for (std::string& line : lines) line = Cp437ToUtf8(line);
  return lines;
}

size_t Columns(const std::string& utf8) {
  size_t columns = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

TEST_F(GraphFilesTest, WhatATerminalShows) {
  WriteSampleHistory();
  SampleColoursAndGoals();
  Step();
  std::vector<std::string> calls = TerminalView(ReadFile(dir_ / "calls.ans"));
  std::vector<std::string> messages = TerminalView(ReadFile(dir_ / "mess.ans"));
  ASSERT_EQ(calls.size(), 23u);
  ASSERT_EQ(messages.size(), 23u);

  EXPECT_EQ(calls[0],
            "   Kestrel     Calls-Per-Day for 12-31 through 02-04       "
            "Kestrel Bar Grapher");
  EXPECT_EQ(Columns(calls[0]), 78u);
  EXPECT_EQ(Columns(messages[0]), 79u);
  for (const auto* graph : {&calls, &messages}) {
    for (size_t line = 1; line <= 20; ++line) {
      EXPECT_EQ(Columns((*graph)[line]), 74u) << line;
      EXPECT_EQ((*graph)[line].substr(3, 3), "│") << line;
    }
    EXPECT_EQ((*graph)[21], "   └" + Times("─", 74));
    EXPECT_EQ(Columns((*graph)[21]), 78u);
    EXPECT_EQ((*graph)[22], Blanks(48) + "Bargraph for 02-04-1997 ─┘");
    EXPECT_EQ(Columns((*graph)[22]), 74u);
  }
  EXPECT_EQ(calls[11], " 10│--{Goal: 10}" + Times("--", 27) + "█▌█▌");
  EXPECT_EQ(calls[20], "  1│█▌█▌" + Blanks(60) + "█▌█▌█▌");
  EXPECT_EQ(messages[1], " 40│--{Goal: 40}" + Times("--", 29));

  // The plain files hold the same visible lines, but for the eight blanks
  // between the name and the title of the calls header.
  std::vector<std::string> plain_calls =
      SplitLines(ReadFile(dir_ / "calls.asc"));
  std::vector<std::string> plain_messages =
      SplitLines(ReadFile(dir_ / "mess.asc"));
  ASSERT_EQ(plain_calls.size(), 23u);
  ASSERT_EQ(plain_messages.size(), 23u);
  EXPECT_EQ(plain_calls[0].size(), 81u);
  for (size_t line = 1; line < 23; ++line) {
    EXPECT_EQ(Cp437ToUtf8(plain_calls[line]), calls[line]) << line;
  }
  for (size_t line = 0; line < 23; ++line) {
    EXPECT_EQ(Cp437ToUtf8(plain_messages[line]), messages[line]) << line;
  }
}

TEST_F(GraphFilesTest, NoneInAnyCaseSkipsTheFileAndItsProgressLine) {
#ifdef _WIN32
  GTEST_SKIP()
      << "Windows file names ignore case: none, nOnE and None are one file";
#endif
  WriteSampleHistory();
  // The settings are relative names, so a file named after them would land
  // in the current directory: make it the test directory.
  test::InDirectory in_dir(dir_.path());
  WriteFile(dir_ / "none", "kept");
  WriteFile(dir_ / "NONE", "kept too");

  settings_.ansCallFile = "none";
  settings_.ansMessFile = "NONE";
  settings_.ascMessFile = "nOnE";
  Step();
  EXPECT_EQ(console_.transcript, Progress(kStepAsciiCalls));
  EXPECT_TRUE(FileExists(dir_ / "calls.asc"));

  console_.transcript.clear();
  settings_.ascCallFile = "None";
  std::filesystem::remove(dir_ / "kestrel.dat");
  Step();
  EXPECT_EQ(console_.transcript, "");
  EXPECT_EQ(ReadFile(dir_ / "none"), "kept");
  EXPECT_EQ(ReadFile(dir_ / "NONE"), "kept too");
  EXPECT_FALSE(FileExists(dir_ / "nOnE"));
  EXPECT_FALSE(FileExists(dir_ / "None"));
  // The step itself still runs: the history is opened (and created).
  EXPECT_TRUE(FileExists(dir_ / "kestrel.dat"));
}

// A failing third file ends the run with its cause; the two files before it
// are complete and the fourth is not written.
TEST_F(GraphFilesTest, UnwritablePathIsFatalAndEarlierFilesStay) {
  std::filesystem::create_directory(dir_ / "adir");
  struct Case {
    std::string path;
    fs::Error fail_third_write;  // kOk for none
    const char* message;
  } cases[] = {
      {dir_ / "missing/mess.ans", fs::Error::kOk, kPathNotFound},
      {dir_ / "adir", fs::Error::kOk, kPathFileAccessError},
      {dir_ / "mess.ans", fs::Error::kDiskFull, kDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove(dir_ / "calls.ans");
    std::filesystem::remove(dir_ / "calls.asc");
    console_.transcript.clear();
    settings_.ansMessFile = c.path;
    fs::TEST_ResetFaults();
    if (c.fail_third_write != fs::Error::kOk) {
      fs::TEST_FailNth(fs::Operation::kWrite, 3, c.fail_third_write);
    }
    EXPECT_EQ(test::FatalMessageOf([&] { Step(); }), c.message);
    fs::TEST_ResetFaults();
    for (const char* name : {"calls.ans", "calls.asc"}) {
      std::string file = ReadFile(dir_ / name);
      EXPECT_EQ(SplitLines(file).size(), 23u) << name;
      EXPECT_TRUE(file.ends_with("Bargraph for 02-04-1997 \xC4\xD9")) << name;
    }
    EXPECT_FALSE(FileExists(dir_ / "mess.asc"));
    EXPECT_EQ(console_.transcript, Progress(kStepAnsiCalls) +
                                       Progress(kStepAsciiCalls) +
                                       Progress(kStepAnsiMessages));
  }
}

// An empty graph path is never a file in the root: the step ends, naming
// the key, before it opens kestrel.dat or writes any graph.
TEST_F(GraphFilesTest, EmptyPathNamesItsKeyBeforeAnyFileIsOpened) {
  struct Case {
    std::string Settings::*field;
    const char* value;
    const char* line;
  } cases[] = {
      {&Settings::ansCallFile, "",
       "Bad file name or number (ANSCALL is empty)"},
      {&Settings::ascCallFile, "",
       "Bad file name or number (ASCCALL is empty)"},
      {&Settings::ansMessFile, "   ",
       "Bad file name or number (ANSMESS is empty)"},
      {&Settings::ascMessFile, "",
       "Bad file name or number (ASCMESS is empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Settings saved = settings_;
    settings_.*c.field = c.value;
    console_.transcript.clear();
    std::filesystem::remove(dir_ / "kestrel.dat");
    EXPECT_EQ(test::FatalErrorOf([&] { Step(); }).Line(), c.line);
    settings_ = saved;
    EXPECT_EQ(console_.transcript, "");
    EXPECT_FALSE(FileExists(dir_ / "kestrel.dat"));
    for (const char* name :
         {"calls.ans", "calls.asc", "mess.ans", "mess.asc"}) {
      EXPECT_FALSE(FileExists(dir_ / name)) << name;
    }
  }
}

TEST_F(GraphFilesTest, CountsBeyondTheScaleTable) {
  std::string history = test::DayBytes(2450484, 300, 32767);
  WriteFile(dir_ / "kestrel.dat", history);
  Step();
  // Calls: scale step 1639, labels up to 32780 that outgrow "###".
  std::vector<std::string> calls = SplitLines(ReadFile(dir_ / "calls.asc"));
  ASSERT_EQ(calls.size(), 23u);
  EXPECT_EQ(calls[1], "%32780" + kBorderBar + Blanks(70));
  EXPECT_EQ(calls[2], "%31141" + kBorderBar + Blanks(68) + kBar);
  EXPECT_EQ(calls[20], "%1639" + kBorderBar + Blanks(68) + kBar);
  // Messages: 300 needs scale step 16; its bar is 18 rows.
  std::vector<std::string> messages = SplitLines(ReadFile(dir_ / "mess.asc"));
  ASSERT_EQ(messages.size(), 23u);
  EXPECT_EQ(messages[1], "320" + kBorderBar + Blanks(70));
  EXPECT_EQ(messages[2], "304" + kBorderBar + Blanks(70));
  EXPECT_EQ(messages[3], "288" + kBorderBar + Blanks(68) + kBar);
  EXPECT_EQ(messages[20], " 16" + kBorderBar + Blanks(68) + kBar);
}

// Midnight passes during the step: the clock is read once, as the run
// starts, so every footer names the day the header's range ends on.
TEST_F(GraphFilesTest, FootersNameTheDayTheRunStartedOn) {
  test::TickingClock clock(
      {{"02-04-1997", "23:59:59"}, {"02-05-1997", "00:00:00"}});
  RunContext context{console_, clock, dir_.path()};
  GraphStep(settings_, context);
  for (const char* name : {"calls.asc", "mess.asc"}) {
    std::vector<std::string> lines = SplitLines(ReadFile(dir_ / name));
    ASSERT_EQ(lines.size(), 23u) << name;
    EXPECT_EQ(lines[22], Blanks(48) + "Bargraph for 02-04-1997 \xC4\xD9")
        << name;
  }
  std::vector<std::string> lines = SplitLines(ReadFile(dir_ / "mess.asc"));
  EXPECT_EQ(lines[0],
            "   Kestrel     Messages-Per-Day for 12-31 through 02-04     "
            "Kestrel Bar Grapher");
  EXPECT_EQ(clock.readings(), 1u);
}

// The kestrel binary: a /B run rewrites the graphs from the stored history.
TEST(GraphRunTest, BRunWritesTheFourGraphs) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg",
            "USERS ./ra/\r\nANSCALL calls.ans\r\nASCCALL calls.asc\r\n"
            "ANSMESS mess.ans\r\nASCMESS MESS.ASC\r\nCALLGOAL 10\r\n");
  WriteFile(dir / "kestrel.dat", test::DayBytes(2450484, 3, 12));
  test::ProcessResult result = test::RunProcess(kestrel, {"/B"}, dir.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  size_t at = 0;
  for (const char* step : {kStepAnsiCalls, kStepAsciiCalls, kStepAnsiMessages,
                           kStepAsciiMessages}) {
    at = result.out.find(
        std::string(kBranchPrefix) + step + test::kConsoleLineEnd, at);
    EXPECT_NE(at, std::string::npos) << step;
  }
  for (const char* name : {"calls.ans", "calls.asc", "mess.ans", "MESS.ASC"}) {
    EXPECT_EQ(SplitLines(ReadFile(dir / name)).size(), 23u) << name;
  }
  std::string plain_calls = ReadFile(dir / "calls.asc");
  EXPECT_NE(plain_calls.find("\r\n 10\xB3--{Goal: 10}" + Times("--", 28) +
                             kBar + "\r\n"),
            std::string::npos);
}

// CALLGOAL in kestrel.cfg and the bottom rows of the plain calls graph it
// gives: a goal of one scale step falls on row 1 and is drawn there; a
// goal below one step has no row.
TEST(GraphRunTest, GoalOnTheFirstRow) {
  struct Case {
    const char* goal_line;
    std::string history;
    std::string row2, row1;  // the lines of rows 2 and 1
  } cases[] = {
      // Scale step 1; today's 3 calls in column 35.
      {"CALLGOAL 1", test::DayBytes(2450484, 0, 3),
       "  2" + kBorderBar + Blanks(68) + kBar,
       "  1" + kBorderBar + "--{Goal: 1} " + Times("--", 28) + kBar},
      // 25 calls the day before make the step 2: the goal 2 is row 1.
      {"CALLGOAL 2",
       test::DayBytes(2450484, 0, 3) + test::DayBytes(2450483, 0, 25),
       "  4" + kBorderBar + Blanks(66) + kBar + Blanks(2),
       "  2" + kBorderBar + "--{Goal: 2} " + Times("--", 27) + kBar + kBar},
      {"CALLGOAL 1.5",
       test::DayBytes(2450484, 0, 3) + test::DayBytes(2450483, 0, 25),
       "  4" + kBorderBar + Blanks(66) + kBar + Blanks(2),
       "  2" + kBorderBar + Blanks(66) + kBar + kBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal_line);
    TempDir dir;
    std::string kestrel = test::InstallKestrel(dir.path());
    WriteFile(dir / "kestrel.cfg",
              "USERS ./ra/\r\nANSCALL NONE\r\nASCCALL calls.asc\r\n"
              "ANSMESS NONE\r\nASCMESS NONE\r\n" +
                  std::string(c.goal_line) + "\r\n");
    WriteFile(dir / "kestrel.dat", c.history);
    test::ProcessResult result = test::RunProcess(kestrel, {"/B"}, dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::vector<std::string> lines = SplitLines(ReadFile(dir / "calls.asc"));
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[19], c.row2);
    EXPECT_EQ(lines[20], c.row1);
    EXPECT_EQ(lines[21], kAxis);
  }
}

}  // namespace
}  // namespace kestrel
