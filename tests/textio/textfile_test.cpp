#include "textio/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>

#include "platform/file_system.h"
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
      {"a\nb\nc\n", {"a", "b", "c"}},  // LF alone ends a line too
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      // A UTF-8 byte-order mark is skipped at the very start only.
      {"\xEF\xBB\xBF"
       "a\nb",
       {"a", "b"}},
      {"\xEF\xBB\xBF", {}},
      {"a\r\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      {"\xEF\xBB"
       "a",
       {"\xEF\xBB"
        "a"}},
      {"a\r\nb\x1A"
       "c\r\n",
       {"a", "b"}},  // Ctrl-Z ends the file
      {"\x1A"
       "a",
       {}},
      {"\r\n", {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitTextLines(c.content), c.lines)
        << testing::PrintToString(c.content);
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

std::uint32_t PermissionsOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(TextReplaceTest, TheOldFileStaysUntilTheNewOneTakesItsPlace) {
  TempDir dir;
  WriteFile(dir / "calls.ans", "the old bulletin");
  ::chmod((dir / "calls.ans").c_str(), 0640);
  {
    TextFile file(dir / "calls.ans", TextFile::Mode::kReplace);
    std::string line(99, 'x');
    for (int i = 0; i < 2000; ++i)
      file.PrintLine(line);  // written out in pieces
    file.Print("end");
    EXPECT_EQ(ReadFile(dir / "calls.ans"), "the old bulletin");
    EXPECT_EQ(test::DirectoryNames(dir.path()).size(), 2u);
    file.Close();
  }
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += std::string(99, 'x') + "\r\n";
  EXPECT_EQ(ReadFile(dir / "calls.ans"), expected + "end");
  EXPECT_EQ(PermissionsOf(dir / "calls.ans"), 0640u);
  EXPECT_EQ(test::DirectoryNames(dir.path()), Lines{"calls.ans"});

  // A missing file is created; a file of the bytes given is the same.
  ReplaceWholeFile(dir / "today.asc", "line\r\n");
  EXPECT_EQ(ReadFile(dir / "today.asc"), "line\r\n");
  ReplaceWholeFile(dir / "calls.ans", "");
  EXPECT_EQ(ReadFile(dir / "calls.ans"), "");
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            (Lines{"calls.ans", "today.asc"}));
}

TEST(TextReplaceTest, LinksStayAndTheFileTheyNameIsReplaced) {
  TempDir dir;
  ::mkdir((dir / "bbs").c_str(), 0755);
  WriteFile(dir / "bbs/calls.ans", "old");
  ::chmod((dir / "bbs/calls.ans").c_str(), 0604);
  // text/calls.ans -> ../bbs/calls.ans, and an absolute link to that link.
  ::mkdir((dir / "text").c_str(), 0755);
  ASSERT_EQ(::symlink("../bbs/calls.ans", (dir / "text/calls.ans").c_str()), 0);
  ASSERT_EQ(
      ::symlink((dir / "text/calls.ans").c_str(), (dir / "calls.ans").c_str()),
      0);
  // A link to a file not made yet.
  ASSERT_EQ(::symlink("bbs/today.ans", (dir / "today.ans").c_str()), 0);

  ReplaceWholeFile(dir / "calls.ans", "new");
  ReplaceWholeFile(dir / "today.ans", "list");
  EXPECT_TRUE(IsLink(dir / "calls.ans"));
  EXPECT_TRUE(IsLink(dir / "text/calls.ans"));
  EXPECT_TRUE(IsLink(dir / "today.ans"));
  EXPECT_EQ(ReadFile(dir / "bbs/calls.ans"), "new");
  EXPECT_EQ(PermissionsOf(dir / "bbs/calls.ans"), 0604u);
  EXPECT_EQ(ReadFile(dir / "bbs/today.ans"), "list");
  EXPECT_EQ(test::DirectoryNames(dir / "bbs"),
            (Lines{"calls.ans", "today.ans"}));
  EXPECT_EQ(test::DirectoryNames(dir / "text"), Lines{"calls.ans"});

  // A loop of links names no file.
  ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
  EXPECT_EQ(test::FatalMessageOf([&] { ReplaceWholeFile(dir / "loop", "x"); }),
            "Path not found");
}

// A device is no file to replace: it is written as it is, and stays.
TEST(TextReplaceTest, DevicesAreWrittenInPlace) {
  ReplaceWholeFile("/dev/null", "nothing");
  fs::Entry entry;
  ASSERT_EQ(fs::Look("/dev/null", fs::Links::kDoNotFollow, entry),
            fs::Error::kOk);
  EXPECT_EQ(entry.kind, fs::Kind::kOther);
  EXPECT_EQ(test::FatalMessageOf([] { ReplaceWholeFile("/dev/full", "x"); }),
            "Disk full");
}

// Each step of a replacement failing in turn: the old file stays whole and
// the new one is removed, until the rename has put the new one in place.
TEST(TextReplaceTest, AFailureLeavesTheOldFileAndNoNewOne) {
  struct Case {
    const char* step;
    fs::Operation kind;
    long n;
    fs::Error error;
    const char* message;
    const char* left;  // what the file holds afterwards
  } cases[] = {
      {"lookup", fs::Operation::kLook, 1, fs::Error::kIoError,
       "Device I/O error", "old"},
      {"a read-only file", fs::Operation::kOpen, 1, fs::Error::kAccessDenied,
       "Path/File access error", "old"},
      {"creating the new file", fs::Operation::kOpen, 2,
       fs::Error::kAccessDenied, "Path/File access error", "old"},
      {"its permissions", fs::Operation::kWrite, 1, fs::Error::kAccessDenied,
       "Path/File access error", "old"},
      {"writing", fs::Operation::kWrite, 2, fs::Error::kDiskFull, "Disk full",
       "old"},
      {"flushing", fs::Operation::kFlush, 1, fs::Error::kIoError,
       "Device I/O error", "old"},
      {"renaming", fs::Operation::kRename, 1, fs::Error::kAccessDenied,
       "Path/File access error", "old"},
      {"flushing the directory", fs::Operation::kFlush, 2, fs::Error::kIoError,
       "Device I/O error", "new\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TempDir dir;
    WriteFile(dir / "mess.asc", "old");
    // A mode no new file gets, which the new one is given.
    ::chmod((dir / "mess.asc").c_str(), 0604);
    fs::TEST_FailNth(c.kind, c.n, c.error);
    FatalError error = test::FatalErrorOf([&] {
      TextFile file(dir / "mess.asc", TextFile::Mode::kReplace);
      file.PrintLine("new");
      file.Close();
    });
    fs::TEST_ResetFaults();
    EXPECT_EQ(error.Line(),
              std::string(c.message) + " (" + dir / "mess.asc" + ")");
    EXPECT_EQ(ReadFile(dir / "mess.asc"), c.left);
    EXPECT_EQ(test::DirectoryNames(dir.path()), Lines{"mess.asc"});
  }

  // A file given up without Close() (a fatal error elsewhere) is not
  // put in place.
  TempDir dir;
  WriteFile(dir / "mess.asc", "old");
  {
    TextFile file(dir / "mess.asc", TextFile::Mode::kReplace);
    file.PrintLine("new");
  }
  EXPECT_EQ(ReadFile(dir / "mess.asc"), "old");
  EXPECT_EQ(test::DirectoryNames(dir.path()), Lines{"mess.asc"});
}

// Under a DirectoryFlushes each directory that files were renamed into is
// flushed once, by Finish(); a failure there concerns the first file.
TEST(TextReplaceTest, DirectoriesAreFlushedOnceAtTheEnd) {
  TempDir dir;
  ::mkdir((dir / "sub").c_str(), 0755);
  auto replace_three = [&] {
    for (const char* name : {"calls.ans", "sub/today.ans", "calls.asc"}) {
      TextFile file(dir / name, TextFile::Mode::kReplace);
      file.PrintLine(name);
      file.Close();
    }
  };
  fs::TEST_ResetFaults();
  {
    DirectoryFlushes flushes;
    replace_three();
    EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kFlush), 3);  // the files
    flushes.Finish();
    EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kFlush),
              5);  // and 2 directories
  }
  EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kFlush), 5);
  EXPECT_EQ(ReadFile(dir / "sub/today.ans"), "sub/today.ans\r\n");

  // Without one, every file flushes its directory.
  fs::TEST_ResetFaults();
  replace_three();
  EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kFlush), 6);

  // The second directory flush fails: the message names the first file
  // renamed into that directory; the files are in place.
  fs::TEST_FailNth(fs::Operation::kFlush, 5, fs::Error::kIoError);
  FatalError error = test::FatalErrorOf([&] {
    DirectoryFlushes flushes;
    replace_three();
    flushes.Finish();
  });
  fs::TEST_ResetFaults();
  EXPECT_EQ(error.Line(), "Device I/O error (" + dir / "sub/today.ans" + ")");
  EXPECT_EQ(ReadFile(dir / "calls.asc"), "calls.asc\r\n");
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
      {"a\x1A" + std::string(128, 'b'),
       "a\x1A" + std::string(128, 'b') + "new\r\n"},
      {"a\x1A" + std::string(127, 'b'), "anew\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.before.empty()) WriteFile(dir / "log", c.before);
    TextFile file(dir / "log", TextFile::Mode::kAppend);
    file.PrintLine("new");
    file.Close();
    EXPECT_EQ(ReadFile(dir / "log"), c.after)
        << testing::PrintToString(c.before);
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
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no full device";
#endif
  TextFile file("/dev/full", TextFile::Mode::kAppend);
  file.PrintLine("x");
  EXPECT_EQ(test::FatalMessageOf([&] { file.Close(); }), "Disk full");
}

}  // namespace
}  // namespace kestrel
