// A bulletin rewritten while another program keeps reading it, as a BBS on
// another node does: the reader (tests/windows/bulletin_reader.cpp) opens it
// without sharing its deletion, so the new file cannot take the old one's
// place while it holds it. Every read must be a whole bulletin: the old one
// or the new one, never an empty file or a part of one.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "base/daynumber.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/system.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/fatal.h"
#include "textio/textfile.h"

namespace kestrel {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The reader, started on `bulletin`: it holds the file `hold` ms at a time
// and lets go of it for `pause` ms (0: never) until Stop.
class Reader {
 public:
  Reader(const TempDir& dir, const std::string& bulletin, int hold, int pause)
      : stop_(dir / "stop"), out_(dir / "seen") {
    pid_ = test::Start(
        {KESTREL_READER_BINARY,
         {bulletin, std::to_string(hold), std::to_string(pause), stop_, out_},
         dir.path()});
    // Started and reading.
    while (!test::FileExists(out_ + ".ready")) ::Sleep(10);
  }
  // Stops the reader and returns every different text it read, and the
  // number of reads.
  std::vector<std::string> Stop(long& reads) {
    WriteFile(stop_, "");
    EXPECT_EQ(test::Wait(pid_), 0);
    std::vector<std::string> seen;
    for (int i = 1; test::FileExists(out_ + "." + std::to_string(i)); ++i)
      seen.push_back(ReadFile(out_ + "." + std::to_string(i)));
    reads = std::stol(ReadFile(out_));
    return seen;
  }

 private:
  std::string stop_;
  std::string out_;
  int pid_ = -1;
};

int32_t Today() {
  os::LocalTime now = os::Now();
  return DayNumberOf(static_cast<int16_t>(now.day),
                     static_cast<int16_t>(now.month),
                     static_cast<int16_t>(now.year));
}

// True when no new file of a run is left beside the bulletin.
bool NoTemporaries(const TempDir& dir) {
  for (const std::string& name : test::DirectoryNames(dir.path())) {
    if (name.find(".tmp") != std::string::npos) return false;
  }
  return true;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// The file's identity: a file put in the place of another has a new one,
// a file written in place keeps its own.
std::string IdentityOf(const std::string& path) {
  std::u16string units = Cp437ToUtf16(path);
  HANDLE file = ::CreateFileW(
      std::wstring(units.begin(), units.end()).c_str(), FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info = {};
  bool known =
      file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  if (!known) return "unknown";
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string(info.nFileIndexHigh) + ":" +
         std::to_string(info.nFileIndexLow);
}

// Runs of kestrel.exe rewrite the plain calls-per-day graph, each with
// another count of today's calls, while the reader keeps opening it and
// holding it for three seconds, as a caller reading it does: each
// run's new file waits for a moment when the reader has let go of it and
// then takes the old one's place, so every read is one run's whole
// bulletin.
TEST(WindowsBulletinReaderTest, EveryReadIsAWholeBulletinOfARun) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", "USERS " + dir.path() +
                                     "\r\nANSCALL NONE\r\nASCCALL " +
                                     dir.path() +
                                     "calls.asc\r\n"
                                     "ANSMESS NONE\r\nASCMESS NONE\r\n");
  std::set<std::string> written;
  auto run = [&](int calls) {
    WriteFile(dir / "kestrel.dat",
              test::DayBytes(Today(), 0, calls) + std::string(44 * 8, '\0'));
    std::string before = IdentityOf(dir / "calls.asc");
    auto result = test::RunProcess(kestrel, {"/B"}, dir.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(IdentityOf(dir / "calls.asc"), before)
        << "run " << calls << " wrote the bulletin in place";
    written.insert(ReadFile(dir / "calls.asc"));
  };
  run(1);
  Reader reader(dir, dir / "calls.asc", 3000, 200);
  for (int calls = 2; calls <= 8; ++calls) run(calls);
  long reads = 0;
  std::vector<std::string> seen = reader.Stop(reads);
  EXPECT_EQ(written.size(), 8u);
  EXPECT_GT(seen.size(), 1u);
  for (const std::string& bytes : seen) {
    EXPECT_EQ(written.count(bytes), 1u)
        << "a read of " << bytes.size() << " bytes that no run wrote";
  }
  EXPECT_TRUE(NoTemporaries(dir));
}

// True when every byte of `read` is the byte of `a` or of `b` at its place.
bool BytesOfEither(const std::string& read, const std::string& a,
                   const std::string& b) {
  for (size_t i = 0; i < read.size(); ++i) {
    bool of_a = i < a.size() && read[i] == a[i];
    bool of_b = i < b.size() && read[i] == b[i];
    if (!of_a && !of_b) return false;
  }
  return true;
}

// A reader that never lets go of a large bulletin: after the wait the new
// bytes go over the old ones, and the file is cut to their length only
// then. A read meanwhile may mix the two, but it is never empty or shorter
// than both bulletins, and each of its bytes is the old or the new one's at
// its place.
TEST(WindowsBulletinReaderTest, ReaderThatHoldsItMeetsNoEmptyOrShortFile) {
  TempDir dir;
  const std::string old_text(4000000, 'o');
  const std::string shorter = "shorter\r\n" + std::string(999991, 's');
  const std::string longer = "longer\r\n" + std::string(5999992, 'l');
  WriteFile(dir / "calls.asc", old_text);
  Reader reader(dir, dir / "calls.asc", 2, 0);
  auto start = std::chrono::steady_clock::now();
  ReplaceWholeFile(dir / "calls.asc", shorter);
  EXPECT_GE(SecondsSince(start), 9.5);
  EXPECT_EQ(ReadFile(dir / "calls.asc"), shorter);
  ReplaceWholeFile(dir / "calls.asc", longer);
  EXPECT_EQ(ReadFile(dir / "calls.asc"), longer);
  long reads = 0;
  std::vector<std::string> seen = reader.Stop(reads);
  EXPECT_EQ(seen.front(), old_text);
  EXPECT_NE(std::find(seen.begin(), seen.end(), shorter), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), longer), seen.end());
  for (const std::string& bytes : seen) {
    // The shorter bulletin written over the old one, then the longer one
    // over the shorter one (growing as it is written); a read in pieces
    // that the cut to the new length overtakes ends there.
    bool first = bytes.size() >= shorter.size() &&
                 bytes.size() <= old_text.size() &&
                 BytesOfEither(bytes, shorter, old_text);
    bool second = bytes.size() >= shorter.size() &&
                  bytes.size() <= longer.size() &&
                  BytesOfEither(bytes, longer, shorter);
    EXPECT_TRUE(first || second) << "a read of " << bytes.size() << " bytes";
  }
  EXPECT_TRUE(NoTemporaries(dir));
}

// When writing the new bytes in place fails after they were written (here
// the flush that follows them), the old bulletin is written back whole and
// the run ends with the error.
TEST(WindowsBulletinReaderTest, FailedWriteInPlaceGivesTheOldBulletinBack) {
  TempDir dir;
  const std::string old_text = "old\r\n" + std::string(2000, 'o');
  WriteFile(dir / "calls.asc", old_text);
  Reader reader(dir, dir / "calls.asc", 2, 0);
  fs::TEST_ResetFaults();
  // The first flush is the new file's own, the second the one after the
  // bytes were written over the old ones.
  fs::TEST_FailNth(fs::Operation::kFlush, 2, fs::Error::kDiskFull);
  EXPECT_EQ(test::FatalMessageOf([&] {
              ReplaceWholeFile(dir / "calls.asc", "new\r\nbulletin\r\n");
            }),
            "Disk full");
  fs::TEST_ResetFaults();
  long reads = 0;
  reader.Stop(reads);
  EXPECT_EQ(ReadFile(dir / "calls.asc"), old_text);
  EXPECT_TRUE(NoTemporaries(dir));
}

}  // namespace
}  // namespace kestrel
