// The POSIX implementation of the seam: the program directory as started,
// the system's errors in Kestrel's terms, and the file operations the
// whole-file replacement builds on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "base/clock.h"
#include "platform/file_system.h"
#include "platform/posix.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The arguments are the program name as started, the PATH value and the current directory. A name
// with a slash keeps everything up to its last slash, with the current directory put in front if
// it is relative; "./" is not folded away and a slash already there is not doubled. An empty name
// gives an empty result even when PATH is set, and so does a bare name without PATH.
TEST(ProgramDirectoryTest, FromArgv0) {
  EXPECT_EQ(os::ProgramDirectoryOf("/bbs/kst/kestrel", nullptr, "/home"),
            "/bbs/kst/");
  EXPECT_EQ(os::ProgramDirectoryOf("./kestrel", nullptr, "/bbs/node1"),
            "/bbs/node1/./");
  EXPECT_EQ(os::ProgramDirectoryOf("bin/kestrel", nullptr, "/opt/"),
            "/opt/bin/");
  EXPECT_EQ(os::ProgramDirectoryOf("", "/usr/bin", "/"), "");
  EXPECT_EQ(os::ProgramDirectoryOf("kestrel", nullptr, "/"), "");
  std::string longer = "/" + std::string(80, 'd') + "/kestrel";
  EXPECT_EQ(os::ProgramDirectoryOf(longer, nullptr, "/"),
            "/" + std::string(80, 'd') + "/");
}

TEST(ProgramDirectoryTest, FromPath) {
  TempDir a, b;
  WriteFile(b / "kestrel", "#!/bin/sh\n");
  ::chmod((b / "kestrel").c_str(), 0755);
  // The first PATH entry holds a file of the right name that lacks execute permission, so the
  // search must pass over it and go on to the second.
  WriteFile(a / "kestrel", "not executable");
  std::string path = a.path() + ":" + b.path() + ":/usr/bin";
  EXPECT_EQ(os::ProgramDirectoryOf("kestrel", path.c_str(), "/"), b.path());
  EXPECT_EQ(os::ProgramDirectoryOf("nosuchprogram", path.c_str(), "/"), "");
}

// The system clock's moment: the local date and time of one reading and
// the offset east of UTC, for zones east and west of it.
TEST(SystemClockTest, LocalTimeAndItsOffsetOfOneReading) {
  const char* old_tz = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
  // old_tz is only compared with null, which tells an unset TZ from an empty one.
  const std::string saved = old_tz != nullptr ? old_tz : "";
  const struct {
    const char* tz;  // POSIX counts the offset west of UTC
    int offset_minutes;
  } cases[] = {{"KST-5:30", 330}, {"EST5", -300}, {"UTC0", 0}};
  for (const auto& c : cases) {
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    Moment moment;
    std::string expected;
    // Read again when a second passed between the two readings.
    for (int attempt = 0; attempt < 3; ++attempt) {
      moment = SystemClock().Now();
      // Adding the offset and formatting as UTC gives the expected local time without relying on
      // localtime: for KST-5:30 that is 330 * 60 = 19800 seconds ahead of UTC.
      std::time_t shifted = std::time(nullptr) + c.offset_minutes * 60;
      std::tm t = {};
      ::gmtime_r(&shifted, &t);
      char text[80];
      std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d",
                    t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour,
                    t.tm_min, t.tm_sec);
      expected = text;
      if (moment.dateText + " " + moment.timeText == expected) break;
    }
    EXPECT_EQ(moment.dateText + " " + moment.timeText, expected) << c.tz;
    EXPECT_EQ(moment.utcOffsetMinutes, c.offset_minutes) << c.tz;
  }
  // The zone belongs to the whole process, so the earlier state is put back for the tests that
  // follow, including the case where TZ was not set at all.
  if (old_tz != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

// Several system errors share one kind, so code above the seam can't tell them apart. ENOENT and
// ENOTDIR do stay separate: a name that isn't there gives kNotFound, while a file used as a
// directory gives kPathNotFound.
TEST(PosixErrorsTest, EveryErrnoHasItsKind) {
  struct Case {
    int error;
    fs::Error kind;
  } cases[] = {
      {ENOENT, fs::Error::kNotFound},
      {ENOTDIR, fs::Error::kPathNotFound},
      {ENAMETOOLONG, fs::Error::kPathNotFound},
      {ELOOP, fs::Error::kPathNotFound},
      {EACCES, fs::Error::kAccessDenied},
      {EPERM, fs::Error::kAccessDenied},
      {EROFS, fs::Error::kAccessDenied},
      {EISDIR, fs::Error::kIsDirectory},
      {ETXTBSY, fs::Error::kBusy},
      {EEXIST, fs::Error::kExists},
      {ENOSPC, fs::Error::kDiskFull},
      {EFBIG, fs::Error::kDiskFull},
      {EDQUOT, fs::Error::kDiskFull},
      {EBADF, fs::Error::kBadHandle},
      {ENOLCK, fs::Error::kNoLocks},
      {EIO, fs::Error::kIoError},
      {EINVAL, fs::Error::kIoError},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs::ErrorOfErrno(c.error), c.kind) << c.error;
  }
}

TEST(PosixFileSystemTest, LooksAtPathsWithAndWithoutTheirLinks) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  ::chmod((dir / "file").c_str(), 0640);
  ASSERT_EQ(::symlink("file", (dir / "link").c_str()), 0);
  struct Case {
    std::string path;
    fs::Links links;
    fs::Kind kind;
  } cases[] = {
      {dir / "file", fs::Links::kDoNotFollow, fs::Kind::kFile},
      {dir / "link", fs::Links::kDoNotFollow, fs::Kind::kLink},
      {dir / "link", fs::Links::kFollow, fs::Kind::kFile},
      {dir.path(), fs::Links::kFollow, fs::Kind::kDirectory},
      {"/dev/null", fs::Links::kFollow, fs::Kind::kOther},
      {dir / "missing", fs::Links::kFollow, fs::Kind::kMissing},
      {dir / "file/below", fs::Links::kFollow, fs::Kind::kMissing},
  };
  // A missing path is an answer and not an error: Look returns kOk and reports kMissing, even for
  // a path below a plain file. Callers have to test the kind as well as the result.
  for (const Case& c : cases) {
    fs::Entry entry;
    EXPECT_EQ(fs::Look(c.path, c.links, entry), fs::Error::kOk) << c.path;
    EXPECT_EQ(entry.kind, c.kind) << c.path;
  }
  fs::Entry file;
  // Following the link must report the target's mode and its size of 1 byte; the link's own size
  // would be 4, the length of "file".
  fs::Look(dir / "link", fs::Links::kFollow, file);
  EXPECT_EQ(file.permissions, 0640u);
  EXPECT_EQ(file.size, 1);
  std::string target;
  EXPECT_EQ(fs::ReadLink(dir / "link", target), fs::Error::kOk);
  // The target comes back as stored in the link, still relative and not joined to the directory.
  EXPECT_EQ(target, "file");

  std::vector<std::string> names;
  EXPECT_EQ(fs::ListDirectory(dir.path(), names), fs::Error::kOk);
  // The order of directory entries is unspecified, so the names are compared as a set. The link is
  // listed under its own name, and "." and ".." are left out.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"file", "link"}));
  EXPECT_EQ(fs::ListDirectory(dir / "missing", names), fs::Error::kNotFound);
}

TEST(PosixFileSystemTest, TemporariesAreNewAndNeverShared) {
  TempDir dir;
  std::set<std::string> paths;
  // Nothing here removes the files, so every new name has to differ from those already in the
  // directory as well as from those made at the same moment.
  for (int i = 0; i < 50; ++i) {
    fs::Handle handle;
    std::string path;
    ASSERT_EQ(fs::CreateTemporary(dir.path(), "calls.ans", handle, path),
              fs::Error::kOk);
    // The 11 characters are ".calls.ans.", a leading dot, the final name and a dot before the part
    // that varies. The directory path already ends in a slash.
    EXPECT_EQ(path.substr(0, dir.path().size() + 11), dir / ".calls.ans.");
    EXPECT_TRUE(paths.insert(path).second) << path;
    fs::Close(handle);
  }
  // A file with the longest name the system takes still has its
  // temporary.
  fs::Handle handle;
  std::string path;
  // 255 bytes is the usual limit for one file name on Linux, so the dot and the varying part only
  // fit if the given name is shortened.
  EXPECT_EQ(
      fs::CreateTemporary(dir.path(), std::string(255, 'n'), handle, path),
      fs::Error::kOk);
  fs::Close(handle);
  EXPECT_EQ(fs::CreateTemporary(dir / "missing/", "x", handle, path),
            fs::Error::kNotFound);
}

TEST(PosixFileSystemTest, AWriteCheckGivesTheErrorOfAnOpenForWriting) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  WriteFile(dir / "read-only", "x");
  ::chmod((dir / "read-only").c_str(), 0444);
  // This very test program is running: only an open finds that out, when
  // the program may be written at all.
  char self_path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", self_path, sizeof self_path - 1);
  ASSERT_GT(n, 0);
  const std::string self(self_path, static_cast<size_t>(n));
  // AT_EACCESS checks with the effective user, as open does; plain access would use the real user
  // and could predict the wrong error.
  const bool may_write_self =
      ::faccessat(AT_FDCWD, self.c_str(), W_OK, AT_EACCESS) == 0;
  struct Case {
    std::string path;
    fs::Error error;
  } cases[] = {
      {dir / "file", fs::Error::kOk},
      {dir / "missing", fs::Error::kNotFound},
      {dir / "file/below", fs::Error::kPathNotFound},
      {self, may_write_self ? fs::Error::kBusy : fs::Error::kAccessDenied},
      // The superuser may write a read-only file.
      {dir / "read-only",
       ::geteuid() == 0 ? fs::Error::kOk : fs::Error::kAccessDenied},
  };
  // CheckWritable and a real open must agree on every path. Look returns kOk for the missing ones
  // too, so their entries also reach the check.
  for (const Case& c : cases) {
    fs::Entry entry;
    ASSERT_EQ(fs::Look(c.path, fs::Links::kFollow, entry), fs::Error::kOk);
    EXPECT_EQ(fs::CheckWritable(c.path, entry), c.error) << c.path;
    fs::Handle handle;
    // kExisting keeps the open from creating the missing file, which would turn the expected error
    // into kOk.
    EXPECT_EQ(
        fs::Open(c.path, fs::Access::kWrite, fs::Creation::kExisting, handle),
        c.error)
        << c.path;
    fs::Close(handle);
  }
  // Neither the check nor the open for writing may truncate the file.
  EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// POSIX opens a directory for reading; the seam opens it in no access.
TEST(PosixFileSystemTest, ADirectoryIsOpenedInNoAccess) {
  TempDir dir;
  // All six pairs of access and creation must give the same error and leave the handle closed.
  for (fs::Access access :
       {fs::Access::kRead, fs::Access::kWrite, fs::Access::kReadWrite}) {
    for (fs::Creation creation :
         {fs::Creation::kExisting, fs::Creation::kCreate}) {
      fs::Handle handle;
      EXPECT_EQ(fs::Open(dir.path(), access, creation, handle),
                fs::Error::kIsDirectory)
          << static_cast<int>(access) << " " << static_cast<int>(creation);
      EXPECT_FALSE(handle.open());
    }
  }
}

TEST(PosixFileSystemTest, RenameReplacesAndFlushesTheDirectory) {
  TempDir dir;
  WriteFile(dir / "old", "old");
  WriteFile(dir / "new", "new");
  // The target exists beforehand, so this shows that a rename replaces it in one call and leaves
  // no source behind. For the directory flush only the result can be checked, since its effect on
  // the disk can't be seen from here.
  EXPECT_EQ(fs::Rename(dir / "new", dir / "old"), fs::Error::kOk);
  EXPECT_EQ(ReadFile(dir / "old"), "new");
  EXPECT_FALSE(test::FileExists(dir / "new"));
  EXPECT_EQ(fs::FlushDirectory(dir.path()), fs::Error::kOk);
  EXPECT_EQ(fs::Remove(dir / "old"), fs::Error::kOk);
  EXPECT_EQ(fs::Remove(dir / "old"), fs::Error::kNotFound);
}

TEST(FaultPlanTest, AFailureRepeatsForItsOwnKindOnly) {
  TempDir dir;
  WriteFile(dir / "f", "12345678");
  // The second operation (the read) fails, and so does the read after it;
  // the write between them does not.
  fs::TEST_FailNth(fs::Operation::kAny, 2, fs::Error::kIoError, 2);
  fs::Handle handle;
  // This open is the first operation counted, which makes the read below the second, the one set
  // to fail.
  ASSERT_EQ(fs::Open(dir / "f", fs::Access::kReadWrite, fs::Creation::kExisting,
                     handle),
            fs::Error::kOk);
  char buffer[8];
  size_t done = 0;
  EXPECT_EQ(fs::Read(handle, 0, buffer, 8, done), fs::Error::kIoError);
  // The plan was armed for kAny, but once a read has failed the repeat is tied to reads, so this
  // write goes through and uses up none of the two failures.
  EXPECT_EQ(fs::Write(handle, 0, "ab", 2), fs::Error::kOk);
  EXPECT_EQ(fs::Read(handle, 0, buffer, 8, done), fs::Error::kIoError);
  EXPECT_EQ(fs::Read(handle, 0, buffer, 8, done), fs::Error::kOk);
  // Only the first two bytes changed, which shows that the write between the failing reads really
  // reached the file.
  EXPECT_EQ(std::string(buffer, done), "ab345678");
  // Failed operations count too: two failing reads and one that succeeds make three.
  EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kRead), 3);
  // The fault plan is shared by the whole process, so it is cleared before the handle is closed
  // and before another test starts.
  fs::TEST_ResetFaults();
  fs::Close(handle);
}

}  // namespace
}  // namespace kestrel
