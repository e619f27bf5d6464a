#include "textio/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/test_support.h"
#include "textio/fatal.h"

namespace kestrel {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using Lines = std::vector<std::string>;

TEST(TextInputTest, LineEnds) {
  struct Case {
    std::string content;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\nb\nc\n", {"a", "b", "c"}},    // LF alone ends a line too
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},        // LF CR is two line ends
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      // A UTF-8 byte-order mark is skipped at the very start only.
      {"\xEF\xBB\xBF" "a\nb", {"a", "b"}},
      {"\xEF\xBB\xBF", {}},
      {"a\r\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
      {"\xEF\xBB" "a", {"\xEF\xBB" "a"}},
      {"a\r\nb\x1A" "c\r\n", {"a", "b"}},  // Ctrl-Z ends the file
      {"\x1A" "a", {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitTextLines(c.content), c.lines) << testing::PrintToString(c.content);
  }
}

TEST(TextInputTest, MissingFileAndMissingDirectory) {
  TempDir dir;
  EXPECT_EQ(test::FatalMessageOf([&] { ReadTextFile(dir / "kestrel.cfg"); }),
            "File not found");
  EXPECT_EQ(
      test::FatalMessageOf([&] { ReadTextFile(dir / "nodir/kestrel.cfg"); }),
      "Path not found");
}

TEST(TextOutputTest, EmptiesTheFileAndEndsLinesWithCrLf) {
  TempDir dir;
  WriteFile(dir / "out", "an older and longer content");
  TextFile file(dir / "out", TextFile::Mode::kOutput);
  file.PrintLine("one");
  file.Print("two");
  file.Close();
  EXPECT_EQ(ReadFile(dir / "out"), "one\r\ntwo");
}

TEST(TextOutputTest, LongOutputIsWrittenWhole) {
  TempDir dir;
  TextFile file(dir / "out", TextFile::Mode::kOutput);
  std::string line(99, 'x');
  for (int i = 0; i < 2000; ++i) file.PrintLine(line);
  file.Close();
  EXPECT_EQ(test::FileSize(dir / "out"), 2000 * 101);
}

TEST(TextAppendTest, CtrlZRule) {
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\r\n\x1A", "old\r\nnew\r\n"},
      {"old\x1A\x1A tail", "oldnew\r\n"},
      // A Ctrl-Z further back than the last 128 bytes is kept.
      {"a\x1A" + std::string(128, 'b'), "a\x1A" + std::string(128, 'b') + "new\r\n"},
      {"a\x1A" + std::string(127, 'b'), "anew\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.before.empty()) WriteFile(dir / "log", c.before);
    TextFile file(dir / "log", TextFile::Mode::kAppend);
    file.PrintLine("new");
    file.Close();
    EXPECT_EQ(ReadFile(dir / "log"), c.after) << testing::PrintToString(c.before);
  }
}

TEST(TextAppendTest, StartTellsAnEmptyFile) {
  TempDir dir;
  {
    TextFile file(dir / "log", TextFile::Mode::kAppend);
    EXPECT_EQ(file.start(), 0);
    file.PrintLine("x");
    file.Close();
  }
  TextFile file(dir / "log", TextFile::Mode::kAppend);
  EXPECT_EQ(file.start(), 3);
}

TEST(TextAppendTest, DiskFull) {
  TextFile file("/dev/full", TextFile::Mode::kAppend);
  file.PrintLine("x");
  EXPECT_EQ(test::FatalMessageOf([&] { file.Close(); }), "Disk full");
}

}  // namespace
}  // namespace kestrel
