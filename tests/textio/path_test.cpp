#include "textio/path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace kestrel
