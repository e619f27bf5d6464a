// kestrel --check on the proof board: a correct board, and one with each of
// a new sysop's mistakes. The check writes, creates and locks nothing.
#include "run/check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "proof/board.h"
#include "run/run.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::CapturedConsole;
using test::FileExists;
using test::ReadFile;
using test::TempDir;
using test::TreeState;
using test::WriteFile;

// "{dir}" in a text stands for the board's directory.
std::string Expand(std::string text, const std::string& dir) {
  // The 5 is the length of the mark. The board's path ends in a slash, so "{dir}kestrel.cfg" needs
  // none of its own, and "{dir}" alone shows the directory with its slash.
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
    text.replace(at, 5, dir);
  return text;
}

// UTF-8 text as UTF-16, little-endian with its mark (the characters here
// are all of the first plane).
std::string Utf16(const std::string& utf8) {
  // The mark FF FE in front tells the reader that the low byte of each pair comes first.
  std::string bytes = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    // Taken as unsigned, or a byte from 0x80 up could turn negative where char is signed and pass
    // for a one-byte character in the comparisons below.
    auto lead = static_cast<unsigned char>(utf8[i]);
    unsigned code = lead;
    // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, otherwise three. The
    // text must be well-formed UTF-8, since nothing here checks the bytes that follow a lead byte.
    size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    if (size > 1) code = lead & (size == 2 ? 0x1F : 0x0F);
    // Each following byte adds its low six bits. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, stored
    // as E9 00; E2 82 AC gives 0x20AC, stored as AC 20.
    for (size_t k = 1; k < size; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
    i += size;
  }
  return bytes;
}

// Splits at '\n' and leaves the '\n' out. Output that ends in '\n' gives no empty line after it,
// so back() is the last line printed; empty text gives no lines, and front() and back() may not be
// called on the result.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// A test board with kestrel run inside the test program. Check adds --check to the switches and
// holds the board to its former state, and Shows then looks in the output that this run left in
// console_. The directory, the clock, the console and RunWith come from test::BoardTest.
class CheckTest : public test::BoardTest {
 protected:
  void SetUp() override {
    test::BoardTest::SetUp();
    // Lets a /T check find the file in the board's directory; the test of relative paths removes
    // it again to bring out the note on a missing one.
    WriteFile(dir_ / "EXITINFO.BBS", std::string(2407, '\0'));
  }

  // The check with `tail`; the tree must be as it was.
  int Check(const std::string& tail) {
    // Compared around the run here, so a test that goes through Check also tests that the board
    // stays as it was. The exit code is handed back unjudged, because some boards must give 0 and
    // others 1.
    const std::string before = TreeState(dir_.path());
    int code = RunWith("--check " + tail);
    EXPECT_EQ(TreeState(dir_.path()), before) << "the check changed the board";
    // What the check finds wrong belongs in its report, so even a board with errors must leave the
    // error lines of the console empty.
    EXPECT_EQ(console_.errors, std::vector<std::string>{});
    return code;
  }
  // Looks for a whole line, not a part of one: the level, the blanks that align the columns and
  // the end of the line must match too. The place of the line in the output is not compared, so an
  // order has to be tested through the step numbers in the text.
  bool Shows(const std::string& line) const {
    std::vector<std::string> lines = LinesOf(console_.text);
    return std::find(lines.begin(), lines.end(), Expand(line, dir_.path())) !=
           lines.end();
  }
};

TEST_F(CheckTest, CorrectBoardIsAllOkAndNothingIsWritten) {
  for (const char* tail : {"/L /F /CT /CY", "/T /N2", "/B", "/N1 /L"}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(Check(tail), 0) << console_.text;
    // The blanks on both sides make this the level at the head of a line. A plain search for
    // "error" would also hit the closing "0 errors, 0 notes".
    EXPECT_EQ(console_.text.find("  error  "), std::string::npos)
        << console_.text;
  }
  // Run once more because the loop above ended with other switches, and the steps and files listed
  // below belong to these.
  Check("/L /F /CT /CY");
  EXPECT_EQ(LinesOf(console_.text).front(),
            "Kestrel --check: kestrel.cfg and the switches as a run reads "
            "them. Nothing is "
            "written.");
  // The line numbers are places in the 21-line kestrel.cfg that the board is laid with, so a line
  // put in or taken out there moves them. The last line also holds the board to no notes at all,
  // which the loop above does not test.
  for (const char* line : {
           "  ok     {dir}kestrel.cfg: 21 lines",
           "  ok     CR LF line ends",
           "  ok     1. processing run for node 1 (record 1 of kestrel.tmp), "
           "with its line in "
           "kestrel.log",
           "  ok     2. the graphs: ANSCALL, ASCCALL, ANSMESS, ASCMESS; "
           "skipped when "
           "kestrel.tmp is empty",
           "  ok     3. the last caller to FrontDoor: INBOUND.HIS (FDHIS), its "
           "log (FDLOG), "
           "LASTCALL.FD (FDLAST)",
           "  ok     4. today's callers lists",
           "  ok     5. yesterday's callers lists",
           "  ok     USERS       \"{dir}\" (line 2); {dir} is a directory",
           "  ok     CALLGOAL    10 (line 8)",
           "  ok     GRAPH       12,1 (line 18)",
           "  ok     WEBPATH     no line: no web pages",
           "  ok     USERS.BBS {dir}USERS.BBS: a file, read",
           "  ok     kestrel.tmp {dir}kestrel.tmp: a file, read and written",
           "  ok     LASTCALL.BBS {dir}LASTCALL.BBS: a file, read",
           "  ok     today.ans {dir}today.ans: missing; the run writes it",
           "0 errors, 0 notes: nothing stands in the way of a run with these "
           "switches (exit "
           "code 0).",
       }) {
    EXPECT_TRUE(Shows(line)) << line << "\n" << console_.text;
  }
  // The steps come in the run's order, whatever the order of the switches.
  Check("/CY /CT /F /B /NOBULL");
  // Steps are numbered among those that take place. /B leaves out the processing run and /NOBULL
  // the graphs, so the step for FrontDoor, third in the list above, is first here.
  EXPECT_TRUE(Shows(
      "  ok     1. the last caller to FrontDoor: INBOUND.HIS (FDHIS), its log "
      "(FDLOG), LASTCALL.FD (FDLAST)"));
  EXPECT_TRUE(Shows("  ok     2. today's callers lists"));
  EXPECT_TRUE(Shows("  ok     3. yesterday's callers lists"));
}

// Each mistake of a sysop's first hour, with the lines that tell of it and
// whether it makes a run fail or count wrongly (exit code 1).
TEST_F(CheckTest, EachMistakeIsReportedWithItsLevel) {
  // A directory that exists but holds none of the board's files. The cases that need a directory
  // that is not there name gone/ or www/, which this test does not create.
  std::filesystem::create_directory(dir_ / "wrong");
  // The same mistake can have another level under other switches. A FRODOPATH that does not exist
  // is a note with /CT, which does not use it, while an error is a thing that ends the run. So
  // tail is part of the case, and exit_code is 1 where the run with that tail would fail.
  struct Case {
    const char* what;
    // From a key to the line that takes the place of that key's line in the board's configuration.
    // An empty line leaves the key without a setting, which the check reports as "no line".
    // "USERSPATH {dir}" shows how a line is taken apart: the key USERS, one separator "P", and the
    // value "ATH {dir}".
    std::map<std::string, std::string> lines;
    std::string extra;  // lines added to kestrel.cfg
    const char* tail;
    int exit_code;
    // Lines that must be among those shown; further lines do not fail the case. Where the closing
    // line is given, its counts do hold the case to an exact number of errors and notes.
    std::vector<const char*> shown;
  } cases[] = {
      {"USERS at the wrong directory",
       {{"USERS", "USERS {dir}wrong/"}},
       "",
       "",
       0,
       {"  note   USERS.BBS {dir}wrong/users.bbs: missing; the run creates it "
        "empty and warns "
        "\"Warning: created an empty {dir}wrong/users.bbs; is USERS right?\" "
        "(RemoteAccess "
        "always has it)"}},
      {"RAPATH at the wrong directory",
       {{"RAPATH", "RAPATH {dir}wrong"}},
       "",
       "/B /NOBULL /CT",
       0,
       {"  note   LASTCALL.BBS {dir}wrong/lastcall.bbs: missing; RemoteAccess "
        "makes it at a call; this run would create it empty and warn "
        "\"Warning: created an empty {dir}wrong/lastcall.bbs; is RAPATH "
        "right?\""}},
      {"no USERS line",
       {{"USERS", ""}},
       "",
       "/L",
       0,
       {"  note   1. the report \"No USERS.BBS path defined in config file!\": "
        "no USERS "
        "setting, so no call is counted and no graph is written; a run warns "
        "\"Warning: no USERS line in {dir}kestrel.cfg, so no call is counted "
        "and no graph is written\""}},
      {"no USERS line does no harm with /B /NOBULL",
       {{"USERS", ""}},
       "",
       "/B /NOBULL /CT",
       0,
       {"  note   1. the report \"No USERS.BBS path defined in config file!\": "
        "no USERS "
        "setting, so no call is counted and no graph is written"}},
      {"blank USERS",
       {{"USERS", "USERS   "}},
       "",
       "",
       0,
       {"  note   USERS       \"\" (line 2): only blanks, the same as no USERS "
        "line"}},
      {"empty directories",
       {{"RAPATH", "RAPATH "},
        {"TEXTFILES", ""},
        {"FRODOPATH", "FRODOPATH    "}},
       "",
       "/B /NOBULL /F /CT /CY",
       1,
       {"  error  RAPATH      \"\" (line 3): a run ends with \"Bad file name "
        "or number (RAPATH "
        "is empty)\"",
        "  error  FRODOPATH   \"\" (line 11): a run ends with \"Bad file name "
        "or number "
        "(FRODOPATH is empty)\"",
        "  error  TEXTFILES   no line: a run ends with \"Bad file name or "
        "number (TEXTFILES "
        "is empty)\""}},
      {"a directory not needed by the switches",
       {{"FRODOPATH", "FRODOPATH {dir}gone/"}},
       "",
       "/B /NOBULL /CT",
       0,
       {"  note   FRODOPATH   \"{dir}gone/\" (line 11); {dir}gone/ does not "
        "exist"}},
      {"a mistyped key",
       {{"ANSCALL", "ANSCAL {dir}calls.ans"}},
       "",
       "/B",
       1,
       {"  note   line 4 \"ANSCAL {dir}calls.ans\": no key, ignored; is it "
        "ANSCALL?",
        "  error  ANSCALL     no line: a run ends with \"Bad file name or "
        "number (ANSCALL is "
        "empty)\""}},
      {"a key with a blank in front",
       {{"ASCMESS", " ASCMESS {dir}mess.asc"}},
       "",
       "/B",
       1,
       {"  note   line 7 \" ASCMESS {dir}mess.asc\": begins with a blank and "
        "is ignored; "
        "without the blank it would set ASCMESS"}},
      {"a malformed line",
       {{"GRAPH", "GRAPH 12"}},
       "",
       "/B",
       1,
       {"  error  line 18 \"GRAPH 12\": a run ends with \"Illegal function "
        "call (GRAPH 12)\""}},
      {"a drive letter",
       {{"FRODOPATH", "FRODOPATH C:\\FD\\"}},
       "",
       "/B /NOBULL /F",
       1,
       {"  note   FRODOPATH   \"C:\\FD\\\" (line 11): a drive letter, which "
        "Linux does not "
        "have; it reads as the relative path \"C:/FD/\"; {dir}C:/FD/ does "
        "not exist",
        // Shown as the run would take it from the current directory.
        "  error  INBOUND.HIS {dir}C:/FD/inbound.his (from the current "
        "directory): its directory C:/FD/ does not exist; a run ends with "
        "\"Path not found (C:\\FD\\inbound.his)\""}},
      // Values aligned in a column: the lines the run warns of, and none
      // for a number or a colour pair.
      {"values that begin with a blank",
       {{"CALLERS", "CALLERS  3"},
        {"FDHIS", "FDHIS   Y"},
        {"CALLGOAL", "CALLGOAL   10"},
        {"GRAPH", "GRAPH  12,1"}},
       "",
       "/B /NOBULL",
       0,
       {"  note   line 14 \"CALLERS  3\": CALLERS's value begins with a blank "
        "and reads as 0, not 3 (one separator only after the key); a run "
        "warns of it",
        "  note   line 15 \"FDHIS   Y\": FDHIS's value begins with a blank and "
        "reads as not Y (one separator only after the key); a run warns of "
        "it",
        "  ok     CALLGOAL    10 (line 8)",
        "  ok     GRAPH       12,1 (line 18)"}},
      {"a separator that is a letter",
       {{"USERS", "USERSPATH {dir}"}},
       "",
       "/B /NOBULL",
       0,
       {"  note   line 2 \"USERSPATH {dir}\": a USERS line whose separator is "
        "\"P\" (one "
        "character after the key, whatever it is)"}},
      {"CALLGOAL = 25",
       {{"CALLGOAL", "CALLGOAL = 25"}},
       "",
       "/B",
       0,
       {"  note   line 8 \"CALLGOAL = 25\": the value \"= 25\" does not begin "
        "with a number: "
        "reads as 0"}},
      {"a key twice",
       {},
       "CALLGOAL 12\r\n",
       "/B",
       0,
       {"  note   line 22 \"CALLGOAL 12\": CALLGOAL again: replaces line 8",
        "  ok     CALLGOAL    12 (line 22)"}},
      {"a long board name",
       {{"BOARDNAME", "BOARDNAME " + std::string(60, 'N')}},
       "",
       "/B /NOBULL /CY",
       0,
       {"  note   BOARDNAME   "
        "\"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\" "
        "(line 13): 60 characters; the callers lists centre up to 47 (today's "
        "up to 51), a "
        "longer name starts at the left edge and runs past the 80th column"}},
      {"colours outside 0 to 31",
       {{"GRAPH", "GRAPH 40,9"}},
       "",
       "/B",
       0,
       {"  note   GRAPH       40,9 (line 18): foreground 40 shows as colour 8 "
        "(colours are 0 "
        "to 31): background 9 shows as colour 1 (backgrounds are 0 to 7)"}},
      {"CALLERS not 1 to 3",
       {{"CALLERS", "CALLERS 5"}},
       "",
       "/B /NOBULL /CT",
       1,
       {"  ok     CALLERS     5 (line 14): not 1, 2 or 3",
        "  error  CALLERS 5: not 1, 2 or 3; a run ends with \"Bad file name or "
        "number (CALLERS 5)\"",
        "1 error, 0 notes: a run with these switches ends with \"Bad file name "
        "or number (CALLERS 5)\" (exit code 1)."}},
      {"the node number apart from /N",
       {},
       "",
       "/N 2 /T",
       0,
       {"  note   \"/N\": node 0, which is node 1 (no number after /N)",
        "  note   \"2\": no switch, ignored (the node number belongs to its "
        "/N, without a "
        "blank: /N2)",
        "  ok     1. snapshot run for node 1 (record 1 of kestrel.tmp): "
        "EXITINFO.BBS of the "
        "current directory"}},
      {"node 0",
       {},
       "",
       "/N0 /T/L",
       0,
       {"  note   \"/N0\": node 0, which is node 1",
        "  note   \"/T/L\": no switch, ignored (switches are separated by "
        "blanks)",
        "  ok     1. processing run for node 1 (record 1 of kestrel.tmp)"}},
      {"no snapshot for the node",
       {},
       "",
       "/N2",
       0,
       {"  note   node 2 has no snapshot in kestrel.tmp: this run would count "
        "a lost carrier (no /T run since the last call)"}},
      {"a graph path that is a directory",
       {{"ASCCALL", "ASCCALL {dir}wrong"}},
       "",
       "/B",
       1,
       {"  error  ASCCALL {dir}wrong: a directory where a file belongs; a run "
        "ends with "
        "\"Path/File access error ({dir}wrong)\""}},
      {"a WEBPATH line without a value",
       {},
       "WEBPATH \r\n",
       "/B",
       1,
       {"  error  WEBPATH     \"\" (line 22): a run ends with \"Bad file name "
        "or number "
        "(WEBPATH is empty)\""}},
      {"a WEBPATH directory that is missing",
       {},
       "WEBPATH {dir}www/\r\n",
       "/B",
       1,
       {"  note   WEBPATH     \"{dir}www/\" (line 22); {dir}www/ does not "
        "exist",
        // The first file the run writes there.
        "  error  calls.json {dir}www/calls.json: its directory {dir}www/ does "
        "not exist; a run ends with \"Path not found ({dir}www/calls.json)\"",
        "5 errors, 1 note: a run with these switches ends with \"Path not "
        "found ({dir}www/calls.json)\" (exit code 1)."}},
  };
  // The cases share one board. That works because a check changes nothing, and the configuration
  // is written anew for each case, so no mistake carries over to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir_ / "kestrel.cfg",
              test::BoardConfigurationWith(dir_.path(), c.lines, c.extra));
    EXPECT_EQ(Check(c.tail), c.exit_code);
    // Goes on after a line that is missing, so one run of the test names each line a case lacks,
    // with the whole output beside it.
    for (const char* line : c.shown) {
      EXPECT_TRUE(Shows(line)) << Expand(line, dir_.path()) << "\n--- shown:\n"
                               << console_.text;
    }
  }
  // An empty directory setting in front of "/" and a file name would lead to the root of the file
  // system. The comparison in Check covers the board's directory and would not see a file made
  // there.
  for (const char* name :
       {"lastcall.bbs", "today.ans", "inbound.his", "users.bbs"}) {
    EXPECT_FALSE(FileExists(std::string("/") + name)) << name;
  }
}

// The line-end style is a note, the encoding read is told: the file reads
// the same. A character CP437 does not have is a note on its line, and so
// is a line in UTF-8 in a file without the mark.

// A relative TEXTFILES is shown as the run takes it from the current
// directory (the board's here), and so are the files in it; so is the
// EXITINFO.BBS of the current directory, which a run reads as empty and
// warns of when it is missing.
TEST_F(CheckTest, RelativePathsAreShownAsTheRunTakesThem) {
  // Lies in the board's directory, so the relative "text" is found there and the note ends with
  // "is a directory" and not "does not exist".
  std::filesystem::create_directory(dir_ / "text");
  std::filesystem::remove(dir_ / "EXITINFO.BBS");
  WriteFile(dir_ / "kestrel.cfg",
            test::BoardConfigurationWith(dir_.path(),
                                         {{"TEXTFILES", "TEXTFILES text"}}));
  // /T brings EXITINFO.BBS into the check and /CT the lists in TEXTFILES. Both findings are notes,
  // so the exit code stays 0.
  EXPECT_EQ(Check("/T /CT"), 0) << console_.text;
  std::string node_dir = dir_.path();
  // The warning names the directory without its closing slash, so "{dir}" cannot stand for it
  // here.
  node_dir.pop_back();
  // The lines are std::string and not const char* because the last one is put together with
  // node_dir while the test runs.
  for (const std::string& line :
       {std::string("  note   TEXTFILES   \"text\" (line 12): a relative path, "
                    "which depends on the current directory of the run; "
                    "{dir}text is a directory"),
        std::string("  ok     today.ans {dir}text/today.ans (from the current "
                    "directory): missing; the run writes it"),
        "  note   EXITINFO.BBS {dir}exitinfo.bbs (from the current "
        "directory): missing; the run reads it as empty (the snapshot of a "
        "lost carrier) and warns \"Warning: no EXITINFO.BBS in " +
            node_dir + "; is this the node's directory?\""}) {
    EXPECT_TRUE(Shows(line)) << Expand(line, dir_.path()) << "\n--- shown:\n"
                             << console_.text;
  }
}

// One configuration in several line-end styles and encodings. The same USERS line must come out of
// each of them, beside the lines that tell what kind of file was read.
TEST_F(CheckTest, LineEndsAndEncodings) {
  const std::string crlf = test::BoardConfiguration(dir_.path());
  std::string lf;
  for (char c : crlf) {
    // Taking out each CR leaves the same 21 lines ended by LF alone.
    if (c != '\r') lf += c;
  }
  struct Case {
    std::string content;
    std::vector<const char*> shown;
  };
  // In the mixed file the first line is 13 characters long, so 15 bytes of crlf hold it with CR LF
  // and lf goes on after its 14 bytes: 1 CR LF and 20 LF, together the 21 lines. In the UTF-16
  // file the e with an accent exists in CP437 as byte 82, while the two euro signs do not and are
  // the 2 characters counted. The same accent in UTF-8 without the mark is shown as its two bytes.
  std::vector<Case> cases = {
      {lf, {"  note   LF line ends: they end lines as CR LF does"}},
      {crlf,
       {"  ok     CP437 text (no mark): the bytes as they stand",
        "  ok     CR LF line ends"}},
      {"\xEF\xBB\xBF" + crlf,
       {"  ok     UTF-8 (with its mark): read as text and turned into CP437",
        "  ok     CR LF line ends"}},
      {Utf16(crlf + "; Caf\xC3\xA9 \xE2\x82\xAC \xE2\x82\xAC\r\n"),
       {"  ok     UTF-16 little-endian (mark FF FE): read as text and turned "
        "into CP437",
        "  note   line 22 \"; Caf\x82 ? ?\": 2 characters that CP437 does "
        "not have, read as \"?\""}},
      {crlf + "; Caf\xC3\xA9\r\n",
       {"  note   line 22 \"; Caf\xC3\xA9\": UTF-8 text; Kestrel reads "
        "CP437: save the file as CP437 or with the UTF-8 mark"}},
      {crlf.substr(0, 15) + lf.substr(14),
       {"  note   mixed line ends (1 CR LF, 20 LF, 0 CR): each ends a line"}},
  };
  // Bytes are counted from 1, so a Ctrl-Z behind crlf.size() bytes is number crlf.size() + 1. The
  // string has a name because the case keeps a pointer into it, which must stay valid until the
  // loop below is done.
  const std::string ctrl_z = "  note   a Ctrl-Z (byte 26) at byte " +
                             std::to_string(crlf.size() + 1) +
                             " ends the file: what follows it is not read";
  cases.push_back({crlf + "\x1A"
                          "USERS /elsewhere/\r\n",
                   {ctrl_z.c_str()}});
  for (const Case& c : cases) {
    // Names the case by its first expected line, so each case needs at least one.
    SCOPED_TRACE(c.shown.front());
    WriteFile(dir_ / "kestrel.cfg", c.content);
    EXPECT_EQ(Check("/L /F /CT"), 0) << console_.text;
    // The value and its line number are the same for each file, which shows that the marks, the
    // line ends and the encoding changed nothing in what was read.
    EXPECT_TRUE(
        Shows("  ok     USERS       \"{dir}\" (line 2); {dir} is a directory"))
        << console_.text;
    for (const char* line : c.shown)
      EXPECT_TRUE(Shows(line)) << line << "\n" << console_.text;
  }
}

// Two ways to have no configuration: the file is gone from a known directory, or the directory
// itself is not known. Either ends the check with exit code 1 and the message a run would end
// with.
TEST_F(CheckTest, MissingConfigurationAndUnknownProgramDirectory) {
  std::filesystem::remove(dir_ / "kestrel.cfg");
  EXPECT_EQ(Check("/B"), 1);
  EXPECT_TRUE(
      Shows("  error  kestrel.cfg cannot be read; a run ends with \"File not "
            "found ({dir}kestrel.cfg)\""))
      << console_.text;
  // The run's warning before it, of where kestrel.cfg is read from.
  EXPECT_TRUE(
      Shows("  note   a run warns first \"Warning: kestrel.cfg is read from "
            "the directory of the program as started ({dir}); a board starts "
            "Kestrel through a symbolic link or copy beside its kestrel.cfg "
            "(see man kestrel)\""))
      << console_.text;
  // Run is called directly below, to pass another program directory than the board's. The new
  // console makes sure that Shows searches the output of this call and not the report of the check
  // before it.
  console_ = CapturedConsole();
  EXPECT_EQ(kestrel::Run("--check", "", clock_, console_), 1);
  EXPECT_TRUE(Shows(
      "  error  the program directory is unknown; a run ends with \"Illegal "
      "function call (program directory)\""))
      << console_.text;
}

// The boards the check once passed while the run with the same switches
// failed: the check now ends with the very line the run prints, and the run
// on the board prints it.
TEST_F(CheckTest, EachMissEndsWithTheRunsOwnLine) {
  // Must be there before the loop, since some cases create a directory inside it. The end of each
  // pass puts an empty one back for the next.
  std::filesystem::create_directory(dir_ / "www");
  // In the case with a Ctrl-Z, "\x1A" and "CALLERS 3" are two literals on purpose: written as one,
  // the C and the A would be read as further digits of the hexadecimal escape.
  struct Case {
    const char* what;
    std::map<std::string, std::string> lines;
    std::string extra;  // added to kestrel.cfg
    // Changes the files of the board for the case. It is called after the board and its
    // configuration are laid, so it can replace what they put there.
    std::function<void()> lay;
    const char* tail;
    const char* fatal;  // the run's line; "{dir}" is the board
  } cases[] = {
      {"no CALLERS line",
       {{"CALLERS", ""}},
       "",
       [] {},
       "/B /NOBULL /CT",
       "Bad file name or number (CALLERS 0)"},
      {"a misspelt CALLERS line",
       {{"CALLERS", "CALERS 3"}},
       "",
       [] {},
       "/B /NOBULL /CY",
       "Bad file name or number (CALLERS 0)"},
      {"a CALLERS line after a blank",
       {{"CALLERS", " CALLERS 3"}},
       "",
       [] {},
       "/B /NOBULL /CT /CY",
       "Bad file name or number (CALLERS 0)"},
      {"a CALLERS line after a Ctrl-Z",
       {{"CALLERS", ""}},
       "\x1A"
       "CALLERS 3\r\n",
       [] {},
       "/B /NOBULL /CT",
       "Bad file name or number (CALLERS 0)"},
      {"a snapshot of UserRecord -1",
       {},
       "",
       [this] { WriteFile(dir_ / "kestrel.tmp", test::SnapshotBytes(-1, 5)); },
       "/NOBULL",
       "Bad record number ({dir}users.bbs record 0 for UserRecord -1)"},
      {"a snapshot of UserRecord 32767",
       {},
       "",
       [this] {
         // A user's record is UserRecord + 1 in 16 bits: 32767 + 1 becomes -32768, as the expected
         // line says, and the -1 of the case before gives record 0.
         WriteFile(dir_ / "kestrel.tmp", test::SnapshotBytes(32767, 5));
       },
       "",
       "Bad record number ({dir}users.bbs record -32768 for UserRecord "
       "32767)"},
      {"a graph path that is a link into a missing directory",
       {},
       "",
       [this] {
         // The laid file has to go first, as a symbolic link cannot be made over an existing name.
         // The link itself lies in a directory that exists, so the fault shows when the link is
         // followed, yet the message names the link and not its target.
         std::filesystem::remove(dir_ / "calls.asc");
         std::filesystem::create_symlink(dir_ / "gone/calls.asc",
                                         dir_ / "calls.asc");
       },
       "/B",
       "Path not found ({dir}calls.asc)"},
      {"FRODOLOG a link into a missing directory",
       {},
       "",
       [this] {
         // The same for a file of another step, /F, which has its own way through the check and
         // the run.
         std::filesystem::remove(dir_ / "frodo.log");
         std::filesystem::create_symlink(dir_ / "gone/frodo.log",
                                         dir_ / "frodo.log");
       },
       "/B /NOBULL /F",
       "Path not found ({dir}frodo.log)"},
      {"a page under WEBPATH that is a directory",
       {},
       "WEBPATH {dir}www/\r\n",
       [this] { std::filesystem::create_directory(dir_ / "www/mess.html"); },
       "/B",
       "Path/File access error ({dir}www/mess.html)"},
      {"a JSON document under WEBPATH that is a directory",
       {},
       "WEBPATH {dir}www/\r\n",
       [this] { std::filesystem::create_directory(dir_ / "www/yest.json"); },
       "/B /NOBULL /CT /CY",
       "Path/File access error ({dir}www/yest.json)"},
      {"a WEBPATH directory that is missing: the first file written there",
       {},
       "WEBPATH {dir}gone/\r\n",
       [] {},
       "/B /NOBULL /CY",
       "Path not found ({dir}gone/yest.json)"},
      {"a malformed line after a thousand others, before an empty setting",
       {{"TEXTFILES", ""}},
       [] {
         // Called on the spot to build the text. TEXTFILES is empty in this case as well, but the
         // expected line is the one on GRAPH 12: the malformed line has to win, however far down
         // the file it stands.
         std::string lines;
         for (int i = 0; i < 1200; ++i) lines += "; a comment\r\n";
         return lines + "GRAPH 12\r\n";
       }(),
       [] {},
       "/B /NOBULL /CT",
       "Illegal function call (GRAPH 12)"},
      {"a node beyond the largest record",
       {},
       "",
       [] {},
       "/N2147483648",
       "Bad record number ({dir}kestrel.tmp record of node 2.147484E+09)"},
      {"a path found under other letters",
       {{"ASCCALL", "ASCCALL {dir}CALLS.ASC"}},
       "",
       [this] { std::filesystem::create_directory(dir_ / "calls.asc"); },
       "/B",
       "Path/File access error ({dir}CALLS.ASC)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Laid anew for each case, because the run at the end of a pass writes to the board. The
    // configuration comes after it, or the board's own kestrel.cfg would replace that of the case.
    test::LayBoard(dir_.path());
    WriteFile(dir_ / "kestrel.cfg",
              test::BoardConfigurationWith(dir_.path(), c.lines,
                                           Expand(c.extra, dir_.path())));
    c.lay();
    const std::string fatal = Expand(c.fatal, dir_.path());
    // The check goes before the run, so that it judges the board as the run will find it and not
    // one the run has already written to.
    EXPECT_EQ(Check(c.tail), 1) << console_.text;
    const std::string last = LinesOf(console_.text).back();
    // Compares the end of the line, since the counts of errors and notes in front of it differ
    // from case to case.
    EXPECT_TRUE(last.ends_with(": a run with these switches ends with \"" +
                               fatal + "\" (exit code 1)."))
        << last << "\n"
        << console_.text;
    // The same switches without --check on the same board. This ties the check's forecast to what
    // a run really prints, so a change to one of the two that is not made to the other fails here.
    EXPECT_EQ(RunWith(c.tail), 1);
    // Stops the test here, since back() may not be called on an empty vector.
    ASSERT_FALSE(console_.errors.empty());
    EXPECT_EQ(console_.errors.back(), fatal);
    // What a case laid in the place of a file may be a directory or a link, which LayBoard could
    // not write over as a plain file. remove_all takes either, removes a link without following
    // it, and accepts a name that is not there.
    std::filesystem::remove_all(dir_ / "www");
    std::filesystem::remove_all(dir_ / "calls.asc");
    std::filesystem::remove_all(dir_ / "frodo.log");
    std::filesystem::create_directory(dir_ / "www");
  }
}

// A sysop who types the long options in capitals gets what they ask for:
// --CHECK is the dry run, not a run that ignores the word and writes the
// graphs.
TEST_F(CheckTest, LongOptionsMatchInAnyCase) {
  for (const char* tail : {"--CHECK /B", "--Check /B /CT", "/B --cHeCk"}) {
    SCOPED_TRACE(tail);
    // Done by hand and not through Check, which would put its own --check in small letters in
    // front and so hide whether the spelling in the tail was understood.
    const std::string before = TreeState(dir_.path());
    EXPECT_EQ(RunWith(tail), 0) << console_.text;
    EXPECT_EQ(TreeState(dir_.path()), before);
    EXPECT_EQ(LinesOf(console_.text).front(),
              "Kestrel --check: kestrel.cfg and the switches as a run reads "
              "them. Nothing is written.");
  }
  for (const char* tail : {"--HELP", "--Help /B"}) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(RunWith(tail), 0);
    // Compared as a whole: with /B behind it, the option still gives the usage text and not a line
    // more.
    EXPECT_EQ(console_.text, UsageText());
  }
  EXPECT_EQ(RunWith("--VERSION /B"), 0);
  // KESTREL_VERSION is a string literal set by the build; the compiler joins it with the literals
  // beside it.
  EXPECT_EQ(console_.text, "kestrel " KESTREL_VERSION "\n");
}

// A file this user may not write; permissions do not hold for root.
TEST_F(CheckTest, RefusedPermissionIsAnError) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "run as root, who may write every file: no permission "
                    "can be refused";
  // With no write bit left, even the owner is refused. Asserted, because without the change the
  // check would rightly find nothing wrong and the lines below would mislead.
  ASSERT_EQ(::chmod((dir_ / "kestrel.dat").c_str(), 0444), 0);
  // No switches, so the processing run is among the steps, and that run needs kestrel.dat for
  // reading and writing.
  EXPECT_EQ(Check(""), 1);
  EXPECT_TRUE(Shows(
      "  error  kestrel.dat {dir}kestrel.dat: this user may not have it read "
      "and written; a run ends with \"Path/File access error "
      "({dir}kestrel.dat)\""))
      << console_.text;
}

// The real binary: plain text in a pipe, the exit code, nothing created;
// its control bytes from kestrel.cfg never reach the console.
TEST(CheckProcessTest, PlainTextInAPipeAndItsExitCodes) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  test::LayBoard(dir.path());
  // Taken after the program and the board are both in place, so the two are part of the state that
  // must not change.
  const std::string before = TreeState(dir.path());
  auto result = test::RunProcess(kestrel, {"--check", "/B", "/F"}, dir.path());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  EXPECT_EQ(result.err, "");
  // No escape byte at all, as the output goes to a pipe. ColoursOnATerminal below is the other
  // half of this rule.
  EXPECT_EQ(result.out.find('\x1B'), std::string::npos);
  // The line breaks at both ends make this a search for a whole line, as Shows does for the tests
  // inside the program. The line has nothing after ASCMESS, because with /B there is no processing
  // run that could find kestrel.tmp empty and skip the graphs.
  EXPECT_NE(
      result.out.find(
          "\n  ok     1. the graphs: ANSCALL, ASCCALL, ANSMESS, ASCMESS\n"),
      std::string::npos)
      << result.out;
  EXPECT_EQ(TreeState(dir.path()), before);

  // ESC [2J clears a terminal. It is put once into a value and once into a line that is no key,
  // since the check repeats both kinds of text in its report.
  WriteFile(dir / "kestrel.cfg",
            test::BoardConfigurationWith(
                dir.path(), {{"ANSCALL", "ANSCALL {dir}calls\x1B[2J.ans"}},
                "BOARD\x1B[2JNAME x\r\n"));
  result = test::RunProcess(kestrel, {"--check", "/B", "/F"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  // The doubled backslash stands for one: the escape byte is shown as the four characters \x1B, so
  // the reader still sees what the line holds.
  EXPECT_NE(result.out.find(
                "  note   line 22 \"BOARD\\x1B[2JNAME x\": no key, ignored\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  ok     ANSCALL     \"" + dir.path() +
                            "calls\\x1B[2J.ans\" (line 4)\n"),
            std::string::npos)
      << result.out;
  // Looks through the whole output, so the byte may not slip out in some other line that repeats
  // the same text either.
  EXPECT_EQ(result.out.find('\x1B'), std::string::npos);

  // A LASTCALL.BBS that RemoteAccess has not made yet is no error: a call
  // makes it.
  std::filesystem::remove(dir / "LASTCALL.BBS");
  // A new state to compare with, since the test itself has just removed a file.
  const std::string without = TreeState(dir.path());
  // The option stands between two switches here, where the calls above have it in front.
  result = test::RunProcess(kestrel, {"/B", "--check", "/F"}, dir.path());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(TreeState(dir.path()), without);
  // In small letters, the name under which a run would create the missing file.
  EXPECT_FALSE(FileExists(dir / "lastcall.bbs"));
}

// An existing bulletin or page that the run refuses to replace, in a
// directory the user may write, as the user nobody: the check ends with the
// run's line, and the run with the switches prints it and leaves the file.
TEST(CheckProcessTest, FilesTheRunMayNotReplaceAsAnotherUser) {
  // Root is needed to give the files to another user and to start a program as that user.
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv(1) to run as another user";
  }
  // Each case is a file that the step chosen by tail would write: graphs, a callers list, and a
  // page and a JSON document under WEBPATH. The mode takes away the write bit, and link tests that
  // the mode of the target counts and not that of the link.
  struct Case {
    const char* what;
    const char* file;
    mode_t mode;
    bool link;  // the path is a symbolic link to the file of that mode
    const char* tail;
  } cases[] = {
      {"a read-only graph", "calls.ans", 0444, false, "/B"},
      {"a graph with an execute bit and no write bit", "mess.asc", 0555, false,
       "/B"},
      {"a link to a read-only list", "today.ans", 0444, true, "/B /NOBULL /CT"},
      {"a read-only page", "www/yest.html", 0444, false, "/B /NOBULL /CY"},
      {"a read-only JSON document", "www/calls.json", 0444, false, "/B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string kestrel = test::InstallKestrel(dir.path());
    test::LayBoard(dir.path());
    // Made for each case, so that the directory for pages is never what stops a run and the mode
    // of the one file is.
    std::filesystem::create_directory(dir / "www");
    WriteFile(dir / "kestrel.cfg",
              test::BoardConfigurationWith(
                  dir.path(), {}, "WEBPATH " + dir.path() + "www/\r\n"));
    const std::string path = dir / c.file;
    // For "today.ans" with a link, the text goes to today.ans.real and today.ans becomes the link
    // to it. That name is still free, because the laid board has no today.ans; creating the link
    // would fail otherwise.
    const std::string real = c.link ? path + ".real" : path;
    WriteFile(real, "the old file");
    if (c.link) std::filesystem::create_symlink(real, path);
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir.path())) {
      // lchown changes a link itself and does not follow it. The number 65534 is the user the
      // program is started as below, so that user owns the files and a refusal comes from the mode
      // alone.
      ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    // The walk above lists what is in the directory but not the directory itself, which must
    // belong to the same user for the run to be able to create files in it.
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
    // setpriv takes on the user and the group and drops the further groups of root, then starts
    // the program with what follows its path. The two lists differ in --check alone, so the check
    // and the run meet the same rights.
    std::vector<std::string> check = {"--reuid=65534", "--regid=65534",
                                      "--clear-groups", kestrel, "--check"};
    std::vector<std::string> run = {"--reuid=65534", "--regid=65534",
                                    "--clear-groups", kestrel};
    std::string tail = c.tail;
    // Cuts the tail at its blanks, since no shell does it here: "/B /NOBULL /CT" becomes three
    // arguments. The last one has no blank after it and ends at size(), so at becomes size() + 1
    // and the loop stops.
    for (size_t at = 0; at < tail.size();) {
      size_t end = tail.find(' ', at);
      if (end == std::string::npos) end = tail.size();
      check.push_back(tail.substr(at, end - at));
      run.push_back(tail.substr(at, end - at));
      at = end + 1;
    }
    // Names the path from the configuration, also when it is a link; today.ans.real may not appear
    // in its place.
    const std::string fatal = "Path/File access error (" + path + ")";
    auto result = test::RunProcess("/usr/bin/setpriv", check, dir.path());
    if (result.exit_code == 0 && result.out.find("ok") == std::string::npos)
      GTEST_SKIP() << "nobody cannot reach the temporary directory";
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_NE(result.out.find(": a run with these switches ends with \"" +
                              fatal + "\" (exit code 1).\n"),
              std::string::npos)
        << result.out;
    result = test::RunProcess("/usr/bin/setpriv", run, dir.path());
    EXPECT_EQ(result.exit_code, 1);
    // The whole error output, so the run may print no warning or second message beside this line.
    EXPECT_EQ(result.err, fatal + "\n");
    // Read under its real name, so for the link case too it is the text of the target that must
    // have been kept.
    EXPECT_EQ(ReadFile(real), "the old file");
  }
}

TEST(CheckProcessTest, ColoursOnATerminal) {
  if (::access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no script(1)";
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  test::LayBoard(dir.path());
  // script(1) runs the command on a terminal of its own, which makes kestrel choose colours
  // although the test reads a pipe. -q leaves out script's own messages, -c gives the command, and
  // the record of the session goes to /dev/null.
  auto result = test::RunProcess("/usr/bin/script",
                                 {"-qec", kestrel + " --check /B", "/dev/null"},
                                 dir.path(), {"TERM=xterm", "LC_ALL=C.UTF-8"});
  // This is the code of kestrel and not of script because of -e, which passes on the exit code of
  // the command.
  EXPECT_EQ(result.exit_code, 0);
  // "ok" in light green, the text after it in light grey.
  EXPECT_NE(result.out.find("\x1b[0;1;32;40m  ok     \x1b[0;37;40m"),
            std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace kestrel
