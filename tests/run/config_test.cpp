#include "run/config.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "textio/fatal.h"

namespace kestrel {
namespace {

Settings Parse(std::vector<std::string> lines) {
  Settings settings;
  ParseConfiguration(lines, settings);
  return settings;
}

std::string ErrorOf(std::vector<std::string> lines) {
  // The parsed Settings are dropped; only the message of the fatal error raised on the way counts.
  return test::FatalMessageOf([&] { Parse(std::move(lines)); });
}

TEST(ConfigTest, DirectoryAndTextForms) {
  EXPECT_EQ(Parse({"USERS C:\\RA\\MSGBASE"}).usersDir, "C:\\RA\\MSGBASE/");
  EXPECT_EQ(Parse({"USERS=C:\\RA\\MSGBASE\\"}).usersDir, "C:\\RA\\MSGBASE\\");
  EXPECT_EQ(Parse({"users   C:\\RA\\MSGBASE\\  "}).usersDir,
            "C:\\RA\\MSGBASE\\");
  EXPECT_EQ(Parse({"USERS /bbs/ra/"}).usersDir, "/bbs/ra/");
  // Nothing but blanks after USERS is no USERS directory (not the root);
  // "/" and "\" are the root as written.
  EXPECT_EQ(Parse({"USERS "}).usersDir, "");
  EXPECT_EQ(Parse({"USERS    "}).usersDir, "");
  EXPECT_EQ(Parse({"USERS /a/", "USERS  "}).usersDir, "");
  EXPECT_EQ(Parse({"USERS /"}).usersDir, "/");
  EXPECT_EQ(Parse({"USERS \\"}).usersDir, "\\");
  EXPECT_EQ(Parse({"RAPATH  C:\\RA"}).raPath, " C:\\RA");
  EXPECT_EQ(Parse({"RAPATH="}).raPath, "");
  EXPECT_EQ(Parse({"BOARDNAME The Nest  "}).boardName, "The Nest");
  EXPECT_EQ(Parse({"boardname the nest"}).boardName, "the nest");
  // A line that begins with a key is that key's line: USERSPATH is USERS
  // with the separator P.
  EXPECT_EQ(Parse({"USERSPATH /x"}).usersDir, "ATH /x/");
}

TEST(ConfigTest, NumberDigitAndYesNoForms) {
  EXPECT_EQ(Parse({"CALLGOAL 25"}).callGoal, 25);
  EXPECT_EQ(Parse({"CALLGOAL=12.5"}).callGoal, 12.5f);
  EXPECT_EQ(Parse({"CALLGOAL = 25"}).callGoal, 0);
  // The number is the longest beginning that reads as one: an octal
  // number ends at its first 8 or 9, and only E or D (either case) begins
  // an exponent.
  struct Goal {
    const char* line;
    float goal;
  } goals[] = {
      {"CALLGOAL &O18", 1},   {"CALLGOAL &O17", 15}, {"CALLGOAL &o7", 7},
      {"CALLGOAL &HFF", 255}, {"CALLGOAL 10x5", 10}, {"CALLGOAL 10e1", 100},
      {"CALLGOAL 1d2", 100},  {"CALLGOAL 10-5", 10}, {"CALLGOAL 2.5E+1", 25},
  };
  for (const Goal& g : goals) {
    EXPECT_EQ(Parse({g.line}).callGoal, g.goal) << g.line;
  }
  EXPECT_EQ(Parse({"MESSGOAL "}).messGoal, 0);
  EXPECT_EQ(Parse({"CALLERS 3"}).callersMode, 3);
  EXPECT_EQ(Parse({"CALLERS 13"}).callersMode, 1);
  EXPECT_EQ(Parse({"CALLERS=x"}).callersMode, 0);
  EXPECT_EQ(Parse({"CALLERS"}).callersMode, 0);
  EXPECT_TRUE(Parse({"FDHIS Yes"}).fdHis);
  EXPECT_FALSE(Parse({"FDHIS  Y"}).fdHis);
  EXPECT_TRUE(Parse({"SHOWSYSOP n"}).hideSysop);
  EXPECT_FALSE(Parse({"SHOWSYSOP Y"}).hideSysop);
  EXPECT_TRUE(Parse({"FDLAST=Y"}).fdLast);
  EXPECT_TRUE(Parse({"FDLAST Y"}).fdLast);
  EXPECT_FALSE(Parse({"FDLAST"}).fdLast);
  EXPECT_TRUE(Parse({"fdlog y"}).fdLog);
  EXPECT_TRUE(Parse({"CALLHANDLES Y"}).callHandles);
  // A later line with another letter sets the field back.
  EXPECT_FALSE(Parse({"FDHIS Y", "FDHIS N"}).fdHis);
}

TEST(ConfigTest, ColourPairs) {
  struct Case {
    const char* line;
    float foreground, background;
  } cases[] = {
      {"GRAPH 12,1", 12, 1},
      {"GRAPH 12 , 1", 12, 1},
      {"GRAPH ,4", 0, 4},
      {"GRAPH 14,", 14, 0},
  };
  for (const Case& c : cases) {
    Settings s = Parse({c.line});
    EXPECT_EQ(s.graphColour.foreground, c.foreground) << c.line;
    EXPECT_EQ(s.graphColour.background, c.background) << c.line;
  }
  // Each key has a colour pair of its own, and 28 is kept as written, not reduced to a smaller
  // range.
  Settings s = Parse({"BORDER 9,0", "NUMBER 11,0", "GOAL 28,7"});
  EXPECT_EQ(s.borderColour.foreground, 9);
  EXPECT_EQ(s.numberColour.foreground, 11);
  EXPECT_EQ(s.goalColour.foreground, 28);
  EXPECT_EQ(s.goalColour.background, 7);
}

TEST(ConfigTest, IgnoredLinesAndTheLastLineWins) {
  Settings s = Parse(
      {";USERS /a/", " USERS /b/", "", "NOTAKEY 1", "USERS /c/", "USERS /d/"});
  EXPECT_EQ(s.usersDir, "/d/");
  EXPECT_EQ(Parse({" USERS /b/"}).usersDir, "");
}

TEST(ConfigTest, MalformedLinesAreIllegalFunctionCalls) {
  // The text and number keys here fail without a separator, and a colour key fails without a
  // comma. CALLERS and FDLAST are not in the list: standing alone they give 0 and false.
  for (const char* line : {"USERS", "RAPATH", "CALLGOAL", "GRAPH", "GOAL",
                           "GRAPH 12", "GRAPH ", "BORDER 1 2"}) {
    EXPECT_EQ(ErrorOf({line}), "Illegal function call") << line;
  }
}

TEST(ConfigTest, AllKeys) {
  std::vector<std::string_view> expected = {
      "USERS",     "RAPATH",    "ANSCALL",  "ANSMESS",     "ASCCALL",
      "ASCMESS",   "CALLGOAL",  "MESSGOAL", "FRODOLOG",    "FRODOPATH",
      "TEXTFILES", "BOARDNAME", "CALLERS",  "CALLHANDLES", "SHOWSYSOP",
      "FDHIS",     "FDLOG",     "FDLAST",   "GRAPH",       "BORDER",
      "NUMBER",    "GOAL",      "WEBPATH"};
  EXPECT_EQ(ConfigurationKeys(), expected);
  Settings s = Parse({"ANSCALL a", "ANSMESS b", "ASCCALL c", "ASCMESS d",
                      "FRODOLOG e", "FRODOPATH f", "TEXTFILES g"});
  EXPECT_EQ(s.ansCallFile + s.ansMessFile + s.ascCallFile + s.ascMessFile +
                s.frodoLog + s.frodoPath + s.textFiles,
            "abcdefg");
}

// CR LF, CR or LF alone end a line, and a UTF-8 mark at the start is
// taken away: a kestrel.cfg saved by any editor reads the same.
TEST(ConfigFileTest, AnyLineEndAndAByteOrderMarkReadAlike) {
  const char* cases[] = {
      "USERS /bbs/\r\nRAPATH /ra/\r\nFDHIS Y\r\n",
      "USERS /bbs/\nRAPATH /ra/\nFDHIS Y\n",
      "USERS /bbs/\rRAPATH /ra/\rFDHIS Y",
      "\xEF\xBB\xBFUSERS /bbs/\nRAPATH /ra/\r\nFDHIS Y",
      "\xEF\xBB\xBFUSERS /bbs/\r\nRAPATH /ra/\r\nFDHIS Y\r\n\x1A"
      "FDHIS N\n",
  };
  for (const char* content : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(content)));
    test::TempDir dir;
    test::WriteFile(dir / "kestrel.cfg", content);
    Settings s;
    ReadConfiguration(dir.path(), s);
    EXPECT_EQ(s.usersDir, "/bbs/");
    EXPECT_EQ(s.raPath, "/ra/");
    EXPECT_TRUE(s.fdHis);
  }
}

// A kestrel.cfg as Notepad saves it in "Unicode" (UTF-16 with the mark
// FF FE) or big-endian, or in UTF-8 with its mark: the settings of its text
// in CP437 ("Caf\x82" for "Café", "?" for the euro sign). The whole file is
// read, also beyond a byte 26 that is half of a character (U+041A).
TEST(ConfigFileTest, UnicodeFilesAreReadAsTheirText) {
  auto utf16 = [](const std::u16string& text, bool big_endian) {
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      char high = static_cast<char>(unit >> 8);
      char low = static_cast<char>(unit & 0xFF);
      bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  const std::u16string text =
      u"; \u041A\r\nUSERS C:\\RA\\\r\nBOARDNAME Caf\u00E9 \u20AC\r\n" +
      std::u16string(40000, u' ') + u"\r\nFDHIS Y\r\n";
  std::string utf8 =
      "\xEF\xBB\xBF; \xD0\x9A\r\nUSERS C:\\RA\\\r\nBOARDNAME "
      "Caf\xC3\xA9 \xE2\x82\xAC\r\n" +
      std::string(40000, ' ') + "\r\nFDHIS Y\r\n";
  for (const std::string& content :
       {utf16(text, false), utf16(text, true), utf8}) {
    SCOPED_TRACE(testing::PrintToString(content.substr(0, 4)));
    test::TempDir dir;
    test::WriteFile(dir / "kestrel.cfg", content);
    Settings s;
    ReadConfiguration(dir.path(), s);
    EXPECT_EQ(s.usersDir, "C:\\RA\\");
    EXPECT_EQ(s.boardName, "Caf\x82 ?");
    EXPECT_TRUE(s.fdHis);
  }
}

// A kestrel.cfg longer than one piece of a read (64 KiB: a long comment
// block) is read to its end: the setting on its last line counts, wherever
// the pieces end, and a Ctrl-Z past the first piece still ends the file.
TEST(ConfigFileTest, LongFileIsReadToItsEnd) {
  const std::string comment = ";" + std::string(97, '-') + "\r\n";  // 100
  struct Case {
    const char* what;
    size_t padding;  // bytes of comment lines before the last lines
    std::string tail;
    float goal;
  } cases[] = {
      {"the last line past 64 KiB", 70000, "CALLGOAL 25", 25},
      // "CALLGOAL 25" at bytes 65532 to 65542, across the end of the piece.
      {"the last line across 64 KiB", 65530, "CALLGOAL 25\r\n", 25},
      {"the last line past 128 KiB", 140000, "CALLGOAL 7\r\n", 7},
      {"a Ctrl-Z past 64 KiB", 70000,
       "CALLGOAL 3\r\n\x1A"
       "CALLGOAL 99\r\n",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content = "CALLGOAL 1\r\n";
    while (content.size() < c.padding) content += comment;
    content.resize(c.padding);  // within a comment line
    content += "\r\n" + c.tail;
    test::TempDir dir;
    test::WriteFile(dir / "kestrel.cfg", content);
    Settings s;
    ReadConfiguration(dir.path(), s);
    EXPECT_EQ(s.callGoal, c.goal);
  }
}

TEST(ConfigFileTest, CrLfFileAndMissingFile) {
  test::TempDir dir;
  Settings s;
  EXPECT_EQ(test::FatalMessageOf([&] { ReadConfiguration(dir.path(), s); }),
            "File not found");
  test::WriteFile(dir / "KESTREL.CFG",
                  "USERS /bbs/\r\nRAPATH /ra/\r\n\x1A"
                  "FDHIS Y\r\n");
  ReadConfiguration(dir.path(), s);
  EXPECT_EQ(s.usersDir, "/bbs/");
  EXPECT_EQ(s.raPath, "/ra/");
  EXPECT_FALSE(s.fdHis);
}

}  // namespace
}  // namespace kestrel
