// WEBPATH in whole runs of the real kestrel: the pages and data beside the
// bulletins, the bulletins themselves unchanged, an empty WEBPATH refused,
// and callers' names that try to break a page or a JSON document.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "proof/board.h"
#include "run/run.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::TestCaller;

const char* const kWebFiles[] = {"calls.html", "calls.json", "mess.html",
                                 "mess.json",  "today.html", "today.json",
                                 "yest.html",  "yest.json",  "index.html"};

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* entry = ::readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(d);
  return names;
}

// A board with every output on and its web pages in www/; gives the
// kestrel installed in it.
std::string LayWebBoard(const test::TempDir& board) {
  test::LayBoard(board.path());
  ::mkdir((board / "www").c_str(), 0777);
  test::WriteFile(board / "kestrel.cfg",
                  test::BoardConfiguration(board.path()) + "WEBPATH " +
                      board.path() + "www\r\n");
  return test::InstallKestrel(board.path());
}

// A full run with WEBPATH writes the nine files and leaves every other
// output byte for byte as the same run without it. Both runs read the same
// fixed clock, so that even the times in the logs must agree.
TEST(WebRunTest, PagesBesideUnchangedBulletins) {
  test::TempDir plain_board;
  test::TempDir web_board;
  test::LayBoard(plain_board.path());
  test::LayBoard(web_board.path());
  ::mkdir((web_board / "www").c_str(), 0777);
  test::WriteFile(web_board / "kestrel.cfg",
                  test::BoardConfiguration(web_board.path()) + "WEBPATH " +
                      web_board.path() + "www\r\n");
  auto full_run = [](const test::TempDir& board,
                     test::CapturedConsole& console) {
    test::InDirectory cwd(board.path());
    test::FixedClock clock;
    return kestrel::Run("/L /F /CT /CY", board.path(), clock, console);
  };
  test::CapturedConsole without;
  test::CapturedConsole with;
  ASSERT_EQ(full_run(plain_board, without), 0) << without.text;
  ASSERT_EQ(full_run(web_board, with), 0) << with.text;
  EXPECT_EQ(with.transcript, without.transcript);
  EXPECT_EQ(with.errors, without.errors);

  for (const std::string& name : test::BoardOutputs()) {
    EXPECT_EQ(test::ReadFile(plain_board / name),
              test::ReadFile(web_board / name))
        << name;
  }
  EXPECT_EQ(FilesIn(web_board / "www"),
            std::set<std::string>(std::begin(kWebFiles), std::end(kWebFiles)));
  for (const char* name : kWebFiles) {
    std::string bytes = test::ReadFile(web_board / "www/" + name);
    EXPECT_TRUE(test::CleanUtf8(bytes)) << name;
  }
  std::string index = test::ReadFile(web_board / "www/index.html");
  for (const char* link :
       {"href=\"calls.html\"", "href=\"mess.html\"", "href=\"today.html\"",
        "href=\"yest.html\"", "href=\"today.json\""}) {
    EXPECT_NE(index.find(link), std::string::npos) << link;
  }
  // The plain board has nothing that a page would be.
  for (const std::string& name : FilesIn(plain_board.path())) {
    EXPECT_EQ(name.find(".html"), std::string::npos) << name;
    EXPECT_EQ(name.find(".json"), std::string::npos) << name;
  }
}

// An empty WEBPATH never means the root: the graph step and the list step
// stop before they open anything.
TEST(WebRunTest, EmptyWebPathIsFatalBeforeAnythingIsWritten) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
    const char* untouched;
  };
  const Case cases[] = {
      {"WEBPATH \r\n", {"/B"}, "calls.ans"},
      {"WEBPATH     \r\n", {"/B"}, "calls.ans"},
      {"webpath=\r\n", {"/B", "/NOBULL", "/CT"}, "today.ans"},
      {"WEBPATH \r\n", {"/B", "/NOBULL", "/CY"}, "yest.asc"},
  };
  for (const Case& c : cases) {
    test::TempDir board;
    test::LayBoard(board.path());
    test::WriteFile(board / "kestrel.cfg",
                    test::BoardConfiguration(board.path()) + c.line);
    std::string kestrel = test::InstallKestrel(board.path());
    std::set<std::string> before = FilesIn(board.path());
    test::ProcessResult result =
        test::RunProcess(kestrel, c.args, board.path());
    EXPECT_NE(result.exit_code, 0) << c.line;
    EXPECT_NE(result.err.find("Bad file name or number (WEBPATH is empty)"),
              std::string::npos)
        << c.line << result.err;
    EXPECT_EQ(result.out.find("Finished!"), std::string::npos) << c.line;
    EXPECT_FALSE(test::FileExists(board / c.untouched)) << c.line;
    EXPECT_EQ(FilesIn(board.path()), before) << c.line;
  }
  // A WEBPATH line with nothing after the key is a malformed line, as for
  // every other path key.
  test::TempDir board;
  test::LayBoard(board.path());
  test::WriteFile(board / "kestrel.cfg",
                  test::BoardConfiguration(board.path()) + "WEBPATH\r\n");
  test::ProcessResult result = test::RunProcess(
      test::InstallKestrel(board.path()), {"/B"}, board.path());
  EXPECT_NE(result.err.find("Illegal function call"), std::string::npos)
      << result.err;
}

// With /CT and /CY an empty WEBPATH stops the run in today's step, after its
// progress line and after the list step's own settings are looked at, as
// with /CT alone: an empty RAPATH is still the error reported.
TEST(WebRunTest, EmptyWebPathWithBothListsStopsInTodaysStep) {
  const std::string head =
      " Kestrel  \xBF  Version 1.0\n"
      "          \xC3\xC4 Getting Configuration\n"
      "          \xC3\xC4 Writing Today's Callers List\n";
  struct Case {
    const char* rapath_line;
    const char* error;
  };
  const Case cases[] = {
      {"RAPATH {dir}", "Bad file name or number (WEBPATH is empty)\n"},
      {"RAPATH ", "Bad file name or number (RAPATH is empty)\n"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/B", "/NOBULL", "/CT", "/CY"},
          std::vector<std::string>{"/CY", "/B", "/CT", "/NOBULL"}}) {
      test::TempDir board;
      test::LayBoard(board.path());
      test::WriteFile(
          board / "kestrel.cfg",
          test::BoardConfigurationWith(
              board.path(), {{"RAPATH", c.rapath_line}}, "WEBPATH \r\n"));
      std::set<std::string> before = FilesIn(board.path());
      test::ProcessResult result = test::RunProcess(
          test::InstallKestrel(board.path()), args, board.path());
      EXPECT_EQ(result.exit_code, 1) << c.rapath_line;
      EXPECT_EQ(result.out, head) << c.rapath_line;
      EXPECT_EQ(result.err, c.error) << c.rapath_line;
      before.insert("kestrel");
      EXPECT_EQ(FilesIn(board.path()), before) << c.rapath_line;
    }
  }
}

// A WEBPATH that names a missing directory is the same fatal error as any
// missing directory; the bulletin before it is written all the same.
TEST(WebRunTest, MissingWebDirectoryIsPathNotFound) {
  test::TempDir board;
  test::LayBoard(board.path());
  test::WriteFile(board / "kestrel.cfg",
                  test::BoardConfiguration(board.path()) + "WEBPATH " +
                      board.path() + "no/such\r\n");
  test::ProcessResult result = test::RunProcess(
      test::InstallKestrel(board.path()), {"/B"}, board.path());
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.err.find("Path not found"), std::string::npos) << result.err;
  EXPECT_TRUE(test::FileExists(board / "calls.asc"));
}

// Names that try to break out of the page's text or the JSON's strings
// come out as text; a hidden caller stays hidden; control bytes show as
// the characters CP437 gives them.
TEST(WebRunTest, HostileNamesStayText) {
  test::TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  ::mkdir((dir / "web").c_str(), 0777);
  test::WriteFile(dir / "LASTCALL.BBS",
                  test::LastCallBytes({
                      TestCaller("<script>alert(1)</script>").Times(3),
                      TestCaller("The Sysop").Attribute(1),
                      TestCaller("\"},{\"x\":\"").Times(1),
                      TestCaller(std::string("Bell\x07\x1B[2J&\x00", 11)),
                  }));
  test::WriteFile(dir / "kestrel.cfg", "RAPATH " + dir.path() +
                                           "\r\n"
                                           "TEXTFILES " +
                                           dir.path() +
                                           "\r\n"
                                           "BOARDNAME <b>Owl</b> & \"Co\"\r\n"
                                           "CALLERS 1\r\n"
                                           "SHOWSYSOP N\r\n"
                                           "WEBPATH " +
                                           dir.path() + "web\r\n");
  test::ProcessResult result =
      test::RunProcess(kestrel, {"/B", "/NOBULL", "/CT"}, dir.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // CALLERS 1: no plain list on disk, but the page still reads as one.
  EXPECT_FALSE(test::FileExists(dir / "today.asc"));

  std::string page = test::ReadFile(dir / "web/today.html");
  EXPECT_TRUE(test::CleanUtf8(page));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("Sysop"), std::string::npos);
  EXPECT_NE(
      page.find("<title>Today&#39;s callers \u2013 &lt;b&gt;Owl&lt;/b&gt; "
                "&amp; &quot;Co&quot;</title>"),
      std::string::npos);
  // The names are the text of their cells, as the ANSI list shows them:
  // cut to 23 characters, the field and a blank in the name's colour.
  EXPECT_NE(page.find("<i class=\"f14 g7\" style=\"--w:24\">&lt;script&gt;"
                      "alert(1)&lt;/scrip </i>"),
            std::string::npos);
  EXPECT_NE(page.find("<i class=\"f14 g7\" style=\"--w:24\">&quot;},{&quot;"
                      "x&quot;:&quot;               </i>"),
            std::string::npos);
  // ESC was blanked when the table was read; BEL and NUL show as CP437.
  EXPECT_NE(page.find("<i class=\"f14 g7\" style=\"--w:24\">Bell\u2022 "
                      "[2J&amp;              </i>"),
            std::string::npos);
  // And whole in the table for screen readers.
  EXPECT_NE(page.find("<tr><td>1</td><td>&lt;script&gt;alert(1)&lt;/scrip</td>"
                      "<td>2400</td><td>21:05</td><td>21:37</td><td>3</td>"
                      "</tr>\n"),
            std::string::npos);

  std::string json = test::ReadFile(dir / "web/today.json");
  EXPECT_TRUE(test::CleanUtf8(json));
  EXPECT_NE(json.find("  \"board\": \"<b>Owl</b> & \\\"Co\\\"\",\n"),
            std::string::npos);
  EXPECT_NE(
      json.find("{\"number\": 1, \"name\": \"<script>alert(1)</scrip\", "
                "\"baud\": 2400, \"logon\": \"21:05\", \"logoff\": \"21:37\", "
                "\"calls\": 3, \"new\": false}"),
      std::string::npos);
  EXPECT_NE(json.find("{\"number\": 2, \"name\": \"\\\"},{\\\"x\\\":\\\"\", "),
            std::string::npos);
  EXPECT_NE(json.find("\"calls\": 1, \"new\": true}"), std::string::npos);
  EXPECT_NE(json.find("{\"number\": 3, \"name\": \"Bell\u2022 [2J& \", "),
            std::string::npos);
  EXPECT_EQ(json.find("Sysop"), std::string::npos);
  EXPECT_EQ(json.find("\"number\": 4"), std::string::npos);
}

// Only the bulletins that have an ANSI form get a page: with CALLERS 2 and
// ANSCALL NONE there is no today.html and no calls.html, and the index
// links only what is there.
TEST(WebRunTest, NoAnsiBulletinNoPage) {
  test::TempDir board;
  test::LayBoard(board.path());
  ::mkdir((board / "www").c_str(), 0777);
  std::string config = test::BoardConfiguration(board.path()) +
                       "ANSCALL none\r\nCALLERS 2\r\nWEBPATH " + board.path() +
                       "www\r\n";
  test::WriteFile(board / "kestrel.cfg", config);
  test::ProcessResult result = test::RunProcess(
      test::InstallKestrel(board.path()), {"/B", "/CT"}, board.path());
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(FilesIn(board / "www"),
            (std::set<std::string>{"index.html", "mess.html", "mess.json"}));
  std::string index = test::ReadFile(board / "www/index.html");
  EXPECT_NE(index.find("href=\"mess.html\""), std::string::npos);
  EXPECT_EQ(index.find("calls.html"), std::string::npos);
  EXPECT_EQ(index.find("today.html"), std::string::npos);
}

// index.html is written once, after a run's last step, and links the
// pages there are: those the run wrote and those earlier runs left. When a
// later step ends the run, the pages of the steps before it are linked all
// the same, and that step's error is the one reported, also when the index
// cannot be written either.
TEST(WebRunTest, IndexAfterTheLastStepAndAfterAFailure) {
  const std::string calls =
      "<li><a href=\"calls.html\">Calls per day</a> (<a "
      "href=\"calls.json\">JSON</a>)</li>\n";
  const std::string mess =
      "<li><a href=\"mess.html\">Messages per day</a> (<a "
      "href=\"mess.json\">JSON</a>)</li>\n";
  const std::string today =
      "<li><a href=\"today.html\">Today&#39;s callers</a> (<a "
      "href=\"today.json\">JSON</a>)</li>\n";
  const std::string yest =
      "<li><a href=\"yest.html\">Yesterday&#39;s callers</a> (<a "
      "href=\"yest.json\">JSON</a>)</li>\n";
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> runs;  // the last one is checked
    const char* callers;
    bool index_is_directory;
    const char* error;  // of the last run; empty: it succeeds
    std::string links;  // the index's list; empty: no index file
    bool lists_written;
  };
  const Case cases[] = {
      {"full run",
       {{"/B", "/CT", "/CY"}},
       "3",
       false,
       "",
       calls + mess + today + yest,
       true},
      {"pages of an earlier run",
       {{"/B", "/NOBULL", "/CY"}, {"/B", "/NOBULL", "/CT"}},
       "3",
       false,
       "",
       today + yest,
       true},
      {"list step fails",
       {{"/B", "/CT"}},
       "7",
       false,
       "Bad file name or number (CALLERS 7)",
       calls + mess,
       false},
      {"list step fails, index unwritable",
       {{"/B", "/CT"}},
       "7",
       true,
       "Bad file name or number (CALLERS 7)",
       "",
       false},
      {"index unwritable", {{"/B", "/CT"}}, "3", true, "index.html", "", true},
  };
  for (const Case& c : cases) {
    test::TempDir board;
    test::LayBoard(board.path());
    ::mkdir((board / "www").c_str(), 0777);
    if (c.index_is_directory) ::mkdir((board / "www/index.html").c_str(), 0777);
    test::WriteFile(
        board / "kestrel.cfg",
        test::BoardConfigurationWith(
            board.path(), {{"CALLERS", std::string("CALLERS ") + c.callers}},
            "WEBPATH " + board.path() + "www\r\n"));
    std::string kestrel = test::InstallKestrel(board.path());
    test::ProcessResult result;
    for (const std::vector<std::string>& args : c.runs) {
      result = test::RunProcess(kestrel, args, board.path());
    }
    if (*c.error == '\0') {
      EXPECT_EQ(result.exit_code, 0) << c.name << result.err;
    } else {
      EXPECT_EQ(result.exit_code, 1) << c.name;
      EXPECT_NE(result.err.find(c.error), std::string::npos)
          << c.name << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1)
          << c.name << result.err;
    }
    EXPECT_EQ(test::FileExists(board / "today.ans"), c.lists_written) << c.name;
    if (c.links.empty()) continue;
    std::string index = test::ReadFile(board / "www/index.html");
    EXPECT_NE(index.find("<ul>\n" + c.links + "</ul>\n"), std::string::npos)
        << c.name << index;
  }
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A page ends with a line naming what it was made from and what it holds.
// A page of the same bulletin and title, its bytes intact, is left as it
// is (the same file); one that differs, in its length, in a byte or in its
// last line, and one made for another board name, is replaced. The data
// carries the time it was written and is replaced every run.
TEST(WebRunTest, UnchangedPageIsLeftAlone) {
  test::TempDir board;
  const std::string kestrel = LayWebBoard(board);
  const std::string configuration = test::ReadFile(board / "kestrel.cfg");
  const std::vector<std::string> args = {"/B", "/NOBULL", "/CY"};
  ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0);
  const std::string page_path = board / "www/yest.html";
  const std::string page = test::ReadFile(page_path);
  ASSERT_GT(page.size(), 100u);

  // "<!-- kestrel " and three digests of 16 hexadecimal digits.
  const size_t line_start = page.rfind("</html>\n") + 8;
  const std::string line = page.substr(line_start);
  ASSERT_EQ(line.size(), 68u) << line;
  EXPECT_EQ(line.substr(0, 13), "<!-- kestrel ");
  EXPECT_EQ(line.substr(29, 1), " ");
  EXPECT_EQ(line.substr(46, 1), " ");
  EXPECT_EQ(line.substr(63), " -->\n");
  for (size_t i : {13u, 30u, 47u}) {
    EXPECT_EQ(line.substr(i, 16).find_first_not_of("0123456789abcdef"),
              std::string::npos)
        << line;
  }

  struct Case {
    const char* name;
    std::string before;  // the page before the run; empty: as written
    bool replaced;
  };
  std::string other_byte = page;
  other_byte[page.size() / 2] ^= 1;
  // A byte near the page's start.
  std::string first_byte = page;
  first_byte[20] ^= 1;
  std::string other_source = page;
  other_source[line_start + 13] =
      other_source[line_start + 13] == '0' ? '1' : '0';
  const Case cases[] = {
      {"the same page", "", false},
      {"a byte changed", other_byte, true},
      {"a byte changed near its start", first_byte, true},
      {"a byte more", page + " ", true},
      {"a byte less", page.substr(0, page.size() - 1), true},
      {"without its last line", page.substr(0, line_start), true},
      {"another source named", other_source, true},
  };
  for (const Case& c : cases) {
    if (!c.before.empty()) test::WriteFile(page_path, c.before);
    const ino_t page_before = InodeOf(page_path);
    const ino_t data_before = InodeOf(board / "www/yest.json");
    ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0)
        << c.name;
    // A page made again tells the time of its run.
    if (c.replaced) {
      EXPECT_EQ(test::WithoutTime(test::ReadFile(page_path)),
                test::WithoutTime(page))
          << c.name;
    } else {
      EXPECT_EQ(test::ReadFile(page_path), page) << c.name;
    }
    EXPECT_EQ(InodeOf(page_path) != page_before, c.replaced) << c.name;
    // The data is the same but for its time: left as it is.
    EXPECT_EQ(InodeOf(board / "www/yest.json"), data_before) << c.name;
  }

  // Another board name: another title and list head, a new page.
  std::string renamed = configuration;
  renamed.replace(renamed.find("The Night Owl BBS"), 17, "The Owl's Roost");
  test::WriteFile(board / "kestrel.cfg", renamed);
  const ino_t page_before = InodeOf(page_path);
  ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0);
  EXPECT_NE(InodeOf(page_path), page_before);
  const std::string new_page = test::ReadFile(page_path);
  EXPECT_NE(
      new_page.find(
          "<title>Yesterday&#39;s callers \u2013 The Owl&#39;s Roost</title>"),
      std::string::npos);
  EXPECT_NE(new_page.substr(new_page.size() - 68, 29), line.substr(0, 29));
}

// A page there of the same bulletin gives the page made now its rows of
// cells, unless a byte of it changed: yesterday's page of a /CY run,
// linked to today's page by a /CT /CY run, is the page a run without it
// makes, and a name changed in its rows is drawn from the bulletin again.
TEST(WebRunTest, PageOfTheSameBulletinGivesItsRowsWhenIntact) {
  test::TempDir board;
  const std::string kestrel = LayWebBoard(board);
  const std::string page_path = board / "www/yest.html";
  const std::vector<std::string> yesterday = {"/B", "/NOBULL", "/CY"};
  const std::vector<std::string> both = {"/B", "/NOBULL", "/CT", "/CY"};
  ASSERT_EQ(test::RunProcess(kestrel, both, board.path()).exit_code, 0);
  const std::string made = test::ReadFile(page_path);
  ASSERT_NE(made.find("<a href=\"today.html\">"), std::string::npos);
  // A caller's name in the rows of cells.
  const size_t rows = made.find("<div class=\"c\"");
  const size_t name = made.find("Lone Heron", rows);
  ASSERT_NE(name, std::string::npos);
  ASSERT_LT(name, made.find("<div class=\"v\">"));

  for (bool intact : {true, false}) {
    SCOPED_TRACE(intact ? "intact" : "a name changed in its rows");
    ::unlink((board / "www/today.html").c_str());
    ::unlink(page_path.c_str());
    ASSERT_EQ(test::RunProcess(kestrel, yesterday, board.path()).exit_code, 0);
    std::string alone = test::ReadFile(page_path);
    ASSERT_EQ(alone.find("<a href=\"today.html\">"), std::string::npos);
    if (!intact) {
      alone.replace(alone.find("Lone Heron", alone.find("<div class=\"c\"")), 4,
                    "Lost");
      test::WriteFile(page_path, alone);
    }
    ASSERT_EQ(test::RunProcess(kestrel, both, board.path()).exit_code, 0);
    EXPECT_EQ(test::WithoutTime(test::ReadFile(page_path)),
              test::WithoutTime(made));
  }
}

// Long pages: 20 callers (a page longer than the pieces it is written
// in) and 2,100 (a page written as it is made, with its last line at the
// end, and read back from its last piece, then in pieces). Either is left
// alone when it would not change and restored when a byte of it differs.
TEST(WebRunTest, LongPagesAreStampedAndLeftAlone) {
  for (size_t callers : {20u, 2100u}) {
    test::TempDir dir;
    std::string kestrel = test::InstallKestrel(dir.path());
    ::mkdir((dir / "web").c_str(), 0777);
    test::LayWebListBoard(dir.path(), callers);
    const std::vector<std::string> args = {"/B", "/NOBULL", "/CT"};
    ASSERT_EQ(test::RunProcess(kestrel, args, dir.path()).exit_code, 0)
        << callers;
    const std::string page_path = dir / "web/today.html";
    const std::string page = test::ReadFile(page_path);
    ASSERT_GT(page.size(), 16384u) << callers;
    const size_t line_start = page.rfind("</html>\n") + 8;
    EXPECT_EQ(page.size() - line_start, 68u) << callers;
    EXPECT_EQ(page.substr(line_start, 13), "<!-- kestrel ") << callers;

    ino_t before = InodeOf(page_path);
    ASSERT_EQ(test::RunProcess(kestrel, args, dir.path()).exit_code, 0)
        << callers;
    EXPECT_EQ(InodeOf(page_path), before) << callers;

    std::string damaged = page;
    damaged[page.size() / 3] ^= 1;
    test::WriteFile(page_path, damaged);
    before = InodeOf(page_path);
    ASSERT_EQ(test::RunProcess(kestrel, args, dir.path()).exit_code, 0)
        << callers;
    EXPECT_NE(InodeOf(page_path), before) << callers;
    // The same page, written at the time of its run.
    EXPECT_EQ(test::WithoutTime(test::ReadFile(page_path)),
              test::WithoutTime(page))
        << callers;
  }
}

// calls.json and mess.json of a /B run: each of the graph's 35 days with
// its own date and figures, oldest first, as the graph's columns show
// them. Record k of the history is day 02-04-1997 less k - 1 days, with
// 36 - k calls and 136 - k messages; records 36 to 45 are not shown.
TEST(WebRunTest, GraphDataHoldsEveryShownDay) {
  test::TempDir board;
  ::mkdir((board / "www").c_str(), 0777);
  test::WriteFile(board / "kestrel.cfg",
                  "USERS " + board.path() + "\r\nANSCALL " + board.path() +
                      "calls.ans\r\nASCCALL NONE\r\nANSMESS " + board.path() +
                      "mess.ans\r\nASCMESS NONE\r\nCALLGOAL 10\r\nWEBPATH " +
                      board.path() + "www\r\n");
  std::string history;
  for (int k = 1; k <= 45; ++k) {
    history += k <= 35 ? test::DayBytes(2450484 - (k - 1), 136 - k, 36 - k)
                       : test::DayBytes(2450484 - (k - 1), 299, 230);
  }
  test::WriteFile(board / "kestrel.dat", history);
  test::CapturedConsole console;
  // An hour east of UTC, as in Berlin in winter.
  test::FixedClock clock("02-04-1997", "09:05:00", 60);
  ASSERT_EQ(kestrel::Run("/B", board.path(), clock, console), 0)
      << console.text;

  // Columns 1 to 35: 1 January 1997 to 4 February 1997.
  std::string days;
  for (int c = 1; c <= 35; ++c) {
    char date[11];
    std::snprintf(date, sizeof date, "1997-%02d-%02d", c <= 31 ? 1 : 2,
                  c <= 31 ? c : c - 31);
    days += "    {\"date\": \"" + std::string(date) +
            "\", \"calls\": " + std::to_string(c) +
            ", \"messages\": " + std::to_string(100 + c) + "}" +
            (c < 35 ? ",\n" : "\n");
  }
  // The calls' tallest bar is 35 (scale step 2), the messages' 135 (7).
  EXPECT_EQ(test::ReadFile(board / "www/calls.json"),
            "{\n"
            "  \"board\": \"\",\n"
            "  \"written\": \"1997-02-04T09:05:00+01:00\",\n"
            "  \"graph\": \"calls\",\n"
            "  \"goal\": 10,\n"
            "  \"scaleStep\": 2,\n"
            "  \"days\": [\n" +
                days + "  ]\n}\n");
  EXPECT_EQ(test::ReadFile(board / "www/mess.json"),
            "{\n"
            "  \"board\": \"\",\n"
            "  \"written\": \"1997-02-04T09:05:00+01:00\",\n"
            "  \"graph\": \"messages\",\n"
            "  \"goal\": 0,\n"
            "  \"scaleStep\": 7,\n"
            "  \"days\": [\n" +
                days + "  ]\n}\n");

  // The pages tell the days they show and when they were written; the
  // index today's figures, the newest day being today's.
  const std::string page = test::ReadFile(board / "www/calls.html");
  EXPECT_NE(page.find("<p>Shows the 35 newest days with calls: 1997-01-01 to "
                      "1997-02-04. Written <time datetime=\"1997-02-04T09:05:"
                      "00+01:00\">1997-02-04 09:05:00 (UTC+01:00)</time>.</p>"),
            std::string::npos);
  EXPECT_NE(page.find("<i title=\"1997-02-04: 35 calls, 135 messages\"></i>"
                      "</div>"),
            std::string::npos);
  const std::string index = test::ReadFile(board / "www/index.html");
  EXPECT_NE(index.find("<p>Today, 1997-02-04: 35 calls (goal 10), 135 "
                       "messages.</p>\n<p>Written <time datetime=\"1997-02-04"
                       "T09:05:00+01:00\">1997-02-04 09:05:00 (UTC+01:00)"
                       "</time>.</p>\n"),
            std::string::npos);
}

timespec ModifiedTimeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mtim;
}

// index.html and the data of a page are made every run but written only
// when they would change but for their time: an unchanged one keeps its
// file and its time (a web server's cached copy stays good); one cut
// short, grown or with a byte changed is made again.
TEST(WebRunTest, UnchangedIndexAndDataAreLeftAlone) {
  test::TempDir board;
  const std::string kestrel = LayWebBoard(board);
  const std::vector<std::string> args = {"/B", "/NOBULL", "/CY"};
  ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0);
  ASSERT_NE(test::ReadFile(board / "www/index.html")
                .find("<li><a href=\"yest.html\">"),
            std::string::npos);

  // What is left of a file less its time of writing.
  auto without_time = [](const std::string& file) {
    std::string bytes = test::WithoutTime(file);
    const size_t written = bytes.find("\n  \"written\": ");
    if (written != std::string::npos) {
      bytes.erase(written, bytes.find('\n', written + 1) - written);
    }
    return bytes;
  };
  for (const char* name : {"index.html", "yest.json"}) {
    SCOPED_TRACE(name);
    const std::string path = board / (std::string("www/") + name);
    const std::string file = test::ReadFile(path);
    // A byte changed before the time it was written, and one after it.
    size_t time = file.find("<time datetime=");
    if (time == std::string::npos) time = file.find("\"written\": ");
    ASSERT_NE(time, std::string::npos);
    std::string byte_before = file;
    byte_before[time / 2] ^= 1;
    std::string byte_after = file;
    byte_after[file.size() - 3] ^= 1;
    struct Case {
      const char* name;
      std::string before;  // the file before the run; empty: as written
      bool replaced;
    } cases[] = {
        {"the same file", "", false},
        {"cut short", file.substr(0, file.size() / 2), true},
        {"its last byte missing", file.substr(0, file.size() - 1), true},
        {"a byte more", file + "\n", true},
        {"a byte changed before its time", byte_before, true},
        {"a byte changed after its time", byte_after, true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      if (!c.before.empty() || c.replaced) test::WriteFile(path, c.before);
      // A time long past, which a file written again cannot keep.
      const timespec past[2] = {{946684800, 0}, {946684800, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
      const ino_t inode = InodeOf(path);
      ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0);
      // Made again, at the time of its run.
      EXPECT_EQ(without_time(test::ReadFile(path)), without_time(file));
      const bool same_file = InodeOf(path) == inode &&
                             ModifiedTimeOf(path).tv_sec == past[0].tv_sec;
      EXPECT_EQ(same_file, !c.replaced);
    }
  }
}

// WEBPATH written in other letters than the directory on disk (WWW for
// www): the pages there are found by their real name, left alone while
// their bulletin stays and made again when it changes, and no second
// directory is made.
TEST(WebRunTest, WebPathInOtherLettersUpdatesThePages) {
  test::TempDir board;
  test::LayBoard(board.path());
  ::mkdir((board / "www").c_str(), 0777);
  test::WriteFile(board / "kestrel.cfg",
                  test::BoardConfiguration(board.path()) + "WEBPATH " +
                      board.path() + "WWW\r\n");
  std::string kestrel = test::InstallKestrel(board.path());
  const std::vector<std::string> args = {"/B"};
  ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0);
  const std::string page_path = board / "www/calls.html";
  const std::string first = test::ReadFile(page_path);
  ASSERT_NE(first.find("<title>Calls per day"), std::string::npos);

  // The same history: the page stays as it is.
  ino_t inode = InodeOf(page_path);
  ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0);
  EXPECT_EQ(InodeOf(page_path), inode);

  // A new day: the bulletin changes, and so does its page, which is then
  // the page a WEBPATH of the directory's own name gives.
  test::WriteFile(board / "kestrel.dat", test::NewHistory());
  ASSERT_EQ(test::RunProcess(kestrel, args, board.path()).exit_code, 0);
  const std::string second = test::ReadFile(page_path);
  EXPECT_NE(second, first);
  EXPECT_NE(test::ReadFile(board / "www/calls.json"), "");

  test::TempDir exact;
  test::LayBoard(exact.path());
  ::mkdir((exact / "www").c_str(), 0777);
  test::WriteFile(exact / "kestrel.cfg",
                  test::BoardConfiguration(exact.path()) + "WEBPATH " +
                      exact.path() + "www\r\n");
  test::WriteFile(exact / "kestrel.dat", test::NewHistory());
  std::string exact_kestrel = test::InstallKestrel(exact.path());
  ASSERT_EQ(test::RunProcess(exact_kestrel, args, exact.path()).exit_code, 0);
  // The two runs may fall in different seconds: the pages are the same
  // but for the time they were written at, and name the same source.
  auto same_but_time = [](const std::string& one, const std::string& other) {
    EXPECT_EQ(test::WithoutTime(one), test::WithoutTime(other));
    ASSERT_GT(one.size(), 68u);
    ASSERT_GT(other.size(), 68u);
    EXPECT_EQ(one.substr(one.size() - 68, 29),
              other.substr(other.size() - 68, 29));
  };
  same_but_time(second, test::ReadFile(exact / "www/calls.html"));
  same_but_time(test::ReadFile(board / "www/mess.html"),
                test::ReadFile(exact / "www/mess.html"));
  EXPECT_EQ(FilesIn(board.path()).count("WWW"), 0u);
}

}  // namespace
}  // namespace kestrel
