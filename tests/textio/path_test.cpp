#include "textio/path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(PathTest, JoinAndSeparators) {
  EXPECT_EQ(JoinPath("/bbs/ra", "lastcall.bbs"), "/bbs/ra/lastcall.bbs");
  EXPECT_EQ(JoinPath("/bbs/ra/", "lastcall.bbs"), "/bbs/ra/lastcall.bbs");
  EXPECT_EQ(JoinPath("C:\\RA\\", "x"), "C:\\RA\\x");
  EXPECT_EQ(JoinPath("", "x"), "/x");
  EXPECT_EQ(NormalizeSeparators("\\bbs\\ra\\x"), "/bbs/ra/x");
}

TEST(PathTest, ResolvesComponentsWithoutRegardToCase) {
  TempDir dir;
  ::mkdir((dir / "RA").c_str(), 0755);
  WriteFile(dir / "RA/LASTCALL.BBS", "");
  EXPECT_EQ(ResolvePath(dir / "ra/lastcall.bbs"), dir / "RA/LASTCALL.BBS");
  // A file to be created keeps the name as formed, in the matched directory.
  EXPECT_EQ(ResolvePath(dir / "ra/today.ans"), dir / "RA/today.ans");
  EXPECT_EQ(ResolvePath(dir / "nodir/x"), dir / "nodir/x");
}

TEST(PathTest, ExactNameWins) {
  TempDir dir;
  WriteFile(dir / "Users.bbs", "1");
  WriteFile(dir / "users.bbs", "2");
  EXPECT_EQ(ResolvePath(dir / "users.bbs"), dir / "users.bbs");
  EXPECT_EQ(ResolvePath(dir / "Users.bbs"), dir / "Users.bbs");
}

// How many lookups, directory reads and opens OpenOnDisk spends on a name,
// and which file it opens: the name as written and its upper-case DOS form
// cost no directory read, however full the directory.
TEST(PathTest, OpenOnDiskLooksOnlyAsFarAsTheNameNeeds) {
  struct Case {
    const char* on_disk;  // nullptr: no such file
    const char* opened;
    fs::Creation creation;
    long opens, lists;
    const char* found;  // the file that holds "x" afterwards
  } cases[] = {
      {"users.bbs", "users.bbs", fs::Creation::kCreate, 1, 0, "users.bbs"},
      {"USERS.BBS", "users.bbs", fs::Creation::kCreate, 2, 0, "USERS.BBS"},
      {"Users.Bbs", "users.bbs", fs::Creation::kCreate, 3, 1, "Users.Bbs"},
      {"USERS.BBS", "Users.bbs", fs::Creation::kExisting, 2, 0, "USERS.BBS"},
      {nullptr, "users.bbs", fs::Creation::kCreate, 3, 1, "users.bbs"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (int i = 0; i < 50; ++i)
      WriteFile(dir / ("other" + std::to_string(i)), "");
    if (c.on_disk) WriteFile(dir / c.on_disk, "");
    fs::TEST_ResetFaults();
    fs::Handle handle;
    ASSERT_EQ(OpenOnDisk(dir / c.opened, fs::Access::kReadWrite, c.creation,
                         handle, "concern"),
              fs::Error::kOk)
        << c.opened;
    EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kOpen), c.opens)
        << c.on_disk;
    EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kList), c.lists)
        << c.on_disk;
    EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kLook), 0) << c.on_disk;
    ASSERT_EQ(fs::Write(handle, 0, "x", 1), fs::Error::kOk);
    fs::Close(handle);
    EXPECT_EQ(test::ReadFile(dir / c.found), "x") << c.on_disk;
  }
}

TEST(PathTest, OpenOnDiskMatchesADirectoryOfAnotherCase) {
  TempDir dir;
  ::mkdir((dir / "RA").c_str(), 0755);
  WriteFile(dir / "RA/LASTCALL.BBS", "abc");
  fs::Handle handle;
  ASSERT_EQ(OpenOnDisk(dir / "ra/lastcall.bbs", fs::Access::kRead,
                       fs::Creation::kExisting, handle, "concern"),
            fs::Error::kOk);
  int64_t size = 0;
  fs::Size(handle, size);
  fs::Close(handle);
  EXPECT_EQ(size, 3);
  // A file that is nowhere stays missing for an open of an existing file.
  EXPECT_EQ(OpenOnDisk(dir / "ra/users.bbs", fs::Access::kRead,
                       fs::Creation::kExisting, handle, "concern"),
            fs::Error::kNotFound);
}

}  // namespace
}  // namespace kestrel
