#include "records/user_files.h"

#include <gtest/gtest.h>

#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/fatal.h"

namespace kestrel {
namespace {

using test::ExitInfoBytes;
using test::TempDir;
using test::UserBytes;

TEST(ExitInfoTest, ReadsBothSignedFieldsAndZerosPastTheEnd) {
  TempDir dir;
  struct Case {
    std::string bytes;
    int user_record;
    int msgs_posted;
  } cases[] = {
      {ExitInfoBytes(7, 140), 7, 140},
      // Stored 65535 and 32768 stand for -1 and -32768.
      {ExitInfoBytes(0xFFFF, 0x8000), -1, -32768},
      // A 1000-byte file holds MsgsPosted but not UserRecord.
      {ExitInfoBytes(9, 57, 1000), 0, 57},
  };
  for (const Case& c : cases) {
    test::WriteFile(dir / "exitinfo.bbs", c.bytes);
    ExitInfo info = ReadExitInfo(dir / "exitinfo.bbs");
    EXPECT_EQ(info.UserRecord, c.user_record) << c.bytes.size();
    EXPECT_EQ(info.MsgsPosted, c.msgs_posted) << c.bytes.size();
    // Kestrel never writes to RemoteAccess's file.
    EXPECT_EQ(test::ReadFile(dir / "exitinfo.bbs"), c.bytes);
  }
}

// A missing EXITINFO.BBS reads as empty and is not created; one of 0
// bytes is there.
TEST(ExitInfoTest, MissingFileReadsAsZerosAndIsNotCreated) {
  TempDir dir;
  bool missing = false;
  ExitInfo info = ReadExitInfo(dir / "exitinfo.bbs", &missing);
  EXPECT_EQ(info.UserRecord, 0);
  EXPECT_EQ(info.MsgsPosted, 0);
  EXPECT_TRUE(missing);
  EXPECT_FALSE(test::FileExists(dir / "exitinfo.bbs"));
  test::WriteFile(dir / "EXITINFO.BBS", "");
  info = ReadExitInfo(dir / "exitinfo.bbs", &missing);
  EXPECT_EQ(info.UserRecord, 0);
  EXPECT_EQ(info.MsgsPosted, 0);
  EXPECT_FALSE(missing);
}

TEST(UsersFileTest, ReadsRecordUserRecordPlusOne) {
  TempDir dir;
  // User 1 once was "Bartholomew Jones" and is now "Bob": the length byte
  // says 3, and all 35 bytes are taken as they stand.
  std::string second = UserBytes("Bartholomew Jones", 0xF7, 0x8001);
  second[0] = 3;
  second.replace(1, 3, "Bob");
  second[30] = '\0';
  test::WriteFile(dir / "USERS.BBS", UserBytes("Night Owl", 8, 143) + second +
                                         UserBytes("Third", 0, 1));
  RecordFile users = OpenUsersFile(dir.path());

  RaUser owl = ReadUser(users, 0);
  EXPECT_EQ(owl.Name, "Night Owl                          ");
  EXPECT_EQ(owl.Attribute2, 8);
  EXPECT_EQ(owl.MsgsPosted, 143);

  RaUser bob = ReadUser(users, 1);
  EXPECT_EQ(bob.Name, std::string("Bobtholomew Jones            \0     ", 35));
  EXPECT_EQ(bob.Attribute2, 0xF7);
  EXPECT_EQ(bob.MsgsPosted, -32767);

  // Past the end of the three records: all zeros.
  RaUser beyond = ReadUser(users, 3);
  EXPECT_EQ(beyond.Name, std::string(35, '\0'));
  EXPECT_EQ(beyond.Attribute2, 0);
  EXPECT_EQ(beyond.MsgsPosted, 0);
}

TEST(UsersFileTest, UserRecordsWithoutARecordNumberAreFatal) {
  TempDir dir;
  test::WriteFile(dir / "users.bbs", UserBytes("Sysop", 0, 5));
  RecordFile users = OpenUsersFile(dir.path());
  // The record number is formed in 16 bits: 32767 + 1 wraps to -32768.
  struct Case {
    int16_t user_record;
    const char* record_text;
  } cases[] = {
      {-1, "record 0 "}, {-32768, "record -32767 "}, {32767, "record -32768 "}};
  for (const Case& c : cases) {
    FatalError error =
        test::FatalErrorOf([&] { ReadUser(users, c.user_record); });
    EXPECT_EQ(error.message(), kBadRecordNumber) << c.user_record;
    EXPECT_EQ(error.concern(), dir / "users.bbs " + std::string(c.record_text) +
                                   "for UserRecord " +
                                   std::to_string(c.user_record));
  }
}

TEST(UsersFileTest, MissingDirectoryIsFatal) {
  TempDir dir;
  EXPECT_EQ(test::FatalMessageOf([&] { OpenUsersFile(dir / "nowhere/"); }),
            kPathNotFound);
}

}  // namespace
}  // namespace kestrel
