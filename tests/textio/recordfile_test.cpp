/*
 * Checks record files against real files in a fresh TempDir: where a record lies, what a read past
 * the end gives, how an open creates, finds or falls back, and which message each failure carries.
 * Most tests write a file, work on it through RecordFile and read the raw bytes back, closing it
 * first where they wrote. The fault tests set a process-wide injected error before the open and
 * clear it afterwards, so that it cannot reach the next case.
 */
#include "textio/recordfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "support/test_support.h"
#include "textio/fatal.h"

namespace kestrel {
namespace {

using test::FileSize;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Takes numbers, so that zero bytes can be written plainly; a C string would end at the first one.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Record k begins at (k - 1) * 8. Of the 10 bytes, record 2 at offset 8 has only 8 and 9, and
// record 3 at offset 16 has none. The buffer starts as "x" to show that Read itself puts the zeros
// there.
TEST(RecordFileTest, ReadsZerosPastTheEnd) {
  TempDir dir;
  WriteFile(dir / "f", Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  RecordFile file(dir / "f", 8, RecordFile::Access::kReadWrite);
  std::string buffer(8, 'x');
  file.Read(2, buffer.data(), 8);
  EXPECT_EQ(buffer, Bytes({8, 9, 0, 0, 0, 0, 0, 0}));
  file.Read(3, buffer.data(), 8);
  EXPECT_EQ(buffer, std::string(8, '\0'));
}

TEST(RecordFileTest, WriteBeyondTheEndExtendsWithZeros) {
  TempDir dir;
  RecordFile file(dir / "f", 8, RecordFile::Access::kReadWrite);
  // Record 3 begins at offset 16, so 16 zeros come first. Only the 4 bytes given are written: the
  // file ends at 20, not at the record's end, 24.
  file.Write(3, "\x01\x02\x03\x04", 4);
  file.Close();
  EXPECT_EQ(ReadFile(dir / "f"), std::string(16, '\0') + "\x01\x02\x03\x04");
}

TEST(RecordFileTest, WritesOnlyTheVariablesBytes) {
  TempDir dir;
  WriteFile(dir / "f", "AAAAAAAABBBBBBBB");
  RecordFile file(dir / "f", 8, RecordFile::Access::kReadWrite);
  // The length passed counts, not the record length: the other 6 bytes of record 1 keep their "A".
  file.Write(1, "xy", 2);
  file.Close();
  EXPECT_EQ(ReadFile(dir / "f"), "xyAAAAAABBBBBBBB");
}

TEST(RecordFileTest, EveryOpenCreatesAMissingFile) {
  TempDir dir;
  {
    // Even a read-only open makes the file, which is then empty. The block closes it before its
    // size is looked up by path.
    RecordFile file(dir / "ro", 8, RecordFile::Access::kReadOnly);
    EXPECT_EQ(file.Size(), 0);
  }
  EXPECT_EQ(FileSize(dir / "ro"), 0);
  RecordFile file(dir / "rw", 8, RecordFile::Access::kReadWrite);
  EXPECT_EQ(FileSize(dir / "rw"), 0);
}

TEST(RecordFileTest, FindsTheUpperCaseDosName) {
  TempDir dir;
  WriteFile(dir / "USERS.BBS", "abc");
  // Size() is in bytes and does not depend on the record length: 3, though a record has 1016.
  RecordFile file(dir / "users.bbs", 1016, RecordFile::Access::kReadOnly);
  EXPECT_EQ(file.Size(), 3);
  // The existing file was opened, and no second one made under the lower-case name.
  EXPECT_FALSE(test::FileExists(dir / "users.bbs"));
}

TEST(RecordFileTest, ReadOnlyFileFallsBackToReading) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "run as root, who opens read-only files for writing: "
                    "there is no read-only file to fall back on";
  TempDir dir;
  WriteFile(dir / "f", "12345678");
  ::chmod((dir / "f").c_str(), 0444);
  // The mode 0444 refuses the read-and-write open, yet the constructor must not fail, since
  // reading is still possible.
  RecordFile file(dir / "f", 8, RecordFile::Access::kReadWrite);
  std::string buffer(8, '\0');
  file.Read(1, buffer.data(), 8);
  EXPECT_EQ(buffer, "12345678");
}

// A read-and-write open the system refuses falls back to writing only, and
// that refused too, to reading only; other errors do not fall back. What
// the fallback cannot do fails with the refusal's message, not as a file
// that was never opened.
TEST(RecordFileTest, RefusedReadWriteFallsBackToWriteOnlyThenReadOnly) {
  constexpr const char* kFine = test::kNoFatalError;
  // One refusal leaves the write-only open, the second, to succeed, so reading fails. Two leave
  // the read-only open, the third, so writing fails. With three nothing is left and the open
  // itself fails.
  struct Case {
    fs::Error error;
    long refusals;
    long opens;
    const char* open_message;
    const char* read_message;
    const char* write_message;
  } cases[] = {
      {fs::Error::kAccessDenied, 1, 2, kFine, "Path/File access error", kFine},
      {fs::Error::kAccessDenied, 2, 3, kFine, kFine, "Path/File access error"},
      {fs::Error::kAccessDenied, 3, 3, "Path/File access error", nullptr,
       nullptr},
      {fs::Error::kIsDirectory, 1, 1, "Path/File access error", nullptr,
       nullptr},
      {fs::Error::kSharingViolation, 1, 1, "Permission denied", nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "error " << static_cast<int>(c.error)
                                    << " refused " << c.refusals);
    TempDir dir;
    WriteFile(dir / "f", "12345678");
    // Fails as many opens in a row as the case refuses, from the first one on.
    fs::TEST_FailNth(fs::Operation::kOpen, 1, c.error, c.refusals);
    // When the constructor fails, the rest of the lambda is skipped, so the null messages of those
    // cases are never compared.
    std::string message = test::FatalMessageOf([&] {
      RecordFile file(dir / "f", 8, RecordFile::Access::kReadWrite);
      EXPECT_EQ(fs::TEST_OperationCount(fs::Operation::kOpen), c.opens);
      EXPECT_FALSE(file.created());
      std::string buffer(8, '?');
      EXPECT_EQ(test::FatalMessageOf([&] { file.Read(1, buffer.data(), 8); }),
                c.read_message);
      if (c.read_message == kFine) {
        EXPECT_EQ(buffer, "12345678");
      }
      EXPECT_EQ(test::FatalMessageOf([&] { file.Write(1, "ab", 2); }),
                c.write_message);
      file.Close();
    });
    fs::TEST_ResetFaults();
    EXPECT_EQ(message, c.open_message);
    // Only a handle that can write changes the file, and then just the first two bytes.
    EXPECT_EQ(ReadFile(dir / "f"),
              c.write_message == kFine ? "ab345678" : "12345678");
  }
}

// An open tells whether it created the file.
TEST(RecordFileTest, CreatedOnlyWhenTheFileWasMissing) {
  TempDir dir;
  // The file is empty on purpose: created() must tell a missing file from one of size 0.
  WriteFile(dir / "USERS.BBS", "");
  for (auto access :
       {RecordFile::Access::kReadWrite, RecordFile::Access::kReadOnly}) {
    RecordFile existing(dir / "users.bbs", 8, access);
    EXPECT_FALSE(existing.created());
  }
  RecordFile created(dir / "lastcall.bbs", 8, RecordFile::Access::kReadOnly);
  EXPECT_TRUE(created.created());
  EXPECT_TRUE(test::FileExists(dir / "lastcall.bbs"));
  // The first open created the file, so a second one finds it, even while the first is still open.
  RecordFile again(dir / "lastcall.bbs", 8, RecordFile::Access::kReadOnly);
  EXPECT_FALSE(again.created());
}

TEST(RecordFileTest, ErrorsAreFatalWithTheirMessages) {
  TempDir dir;
  ::mkdir((dir / "sub").c_str(), 0755);
  EXPECT_EQ(test::FatalMessageOf([&] {
              RecordFile(dir / "missing/f", 8, RecordFile::Access::kReadWrite);
            }),
            "Path not found");
  EXPECT_EQ(test::FatalMessageOf([&] {
              RecordFile(dir / "sub", 8, RecordFile::Access::kReadWrite);
            }),
            "Path/File access error");
  EXPECT_EQ(test::FatalMessageOf(
                [&] { RecordFile("", 8, RecordFile::Access::kReadWrite); }),
            "Bad file name or number");
  RecordFile file(dir / "f", 8, RecordFile::Access::kReadWrite);
  char buffer[8];
  // Records are numbered from 1, so 0 and negative numbers are refused for reading and writing
  // alike.
  EXPECT_EQ(test::FatalMessageOf([&] { file.Read(0, buffer, 8); }),
            "Bad record number");
  EXPECT_EQ(test::FatalMessageOf([&] { file.Write(-1, buffer, 8); }),
            "Bad record number");
  // Halves round to the even neighbour: 0.5 becomes 0, which is no record, while 2.5 gives 2 and
  // 3.5 gives 4. 3e9 is refused as too large.
  EXPECT_EQ(test::FatalMessageOf([&] { RecordNumberOf(0.5, "x"); }),
            "Bad record number");
  EXPECT_EQ(test::FatalMessageOf([&] { RecordNumberOf(3e9, "x"); }),
            "Bad record number");
  EXPECT_EQ(RecordNumberOf(2.5, "x"), 2);
  EXPECT_EQ(RecordNumberOf(3.5, "x"), 4);
}

TEST(RecordFileTest, DiskFullOnWrite) {
  // Every write to this Linux device fails for lack of space. The error must come out of Write
  // itself, not wait for Close.
  RecordFile file("/dev/full", 8, RecordFile::Access::kReadWrite);
  EXPECT_EQ(test::FatalMessageOf([&] { file.Write(1, "12345678", 8); }),
            "Disk full");
}

TEST(RecordFileTest, InjectedFaultsCarryTheirErrno) {
  TempDir dir;
  struct Case {
    fs::Operation kind;
    fs::Error error;
    const char* message;
  } cases[] = {
      {fs::Operation::kOpen, fs::Error::kIsDirectory, "Path/File access error"},
      {fs::Operation::kRead, fs::Error::kIoError, "Device I/O error"},
      {fs::Operation::kWrite, fs::Error::kDiskFull, "Disk full"},
      {fs::Operation::kFlush, fs::Error::kDiskFull, "Disk full"},
      // A missing file is looked for in its directory before it is created.
      {fs::Operation::kList, fs::Error::kIoError, "Device I/O error"},
  };
  for (const Case& c : cases) {
    // Each case has its own file name, taken from its index, so the file is missing at the open
    // and the directory is read, which the kList case needs.
    const std::string path = dir / ("f" + std::to_string(&c - cases));
    fs::TEST_FailNth(c.kind, 1, c.error);
    std::string message = test::FatalMessageOf([&] {
      // The steps from open to close pass each kind of operation in the table; the first to meet
      // the fault ends the lambda.
      RecordFile file(path, 8, RecordFile::Access::kReadWrite);
      char buffer[8] = {};
      file.Read(1, buffer, 8);
      file.Write(1, buffer, 8);
      file.Close();
    });
    fs::TEST_ResetFaults();
    EXPECT_EQ(message, c.message) << static_cast<int>(c.error);
  }
}

TEST(RecordFileTest, TruncatedFileOfEveryLengthReadsAsZeroFilledRecords) {
  TempDir dir;
  std::string full = "ABCDEFGHIJKLMNOPQRSTUVWX";  // three 8-byte records
  // Runs from the empty file to the full 24 bytes, so that cuts fall inside records and on their
  // borders.
  for (size_t length = 0; length <= full.size(); ++length) {
    WriteFile(dir / "f", full.substr(0, length));
    RecordFile file(dir / "f", 8, RecordFile::Access::kReadOnly);
    for (int k = 1; k <= 4; ++k) {
      std::string buffer(8, '?');
      file.Read(k, buffer.data(), 8);
      std::string expected = full.substr(0, length);
      // Filled up to four records, so record 4 is all zeros at every length. At length 10, record
      // 2 is "IJ" and six zeros.
      expected.resize(32, '\0');
      EXPECT_EQ(buffer, expected.substr(static_cast<size_t>(k - 1) * 8, 8))
          << "length " << length << " record " << k;
    }
  }
}

}  // namespace
}  // namespace kestrel
