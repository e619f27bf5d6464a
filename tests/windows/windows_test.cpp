// What is Windows' own: error codes and paths in Kestrel's terms, the
// sharing of files with other programs, the lock beyond the data, the
// bulletin held open by a reader, and the real kestrel.exe as a process:
// its command tail, program directory, console bytes in a pipe, fatal error,
// several nodes at once and a web page left alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/daynumber.h"
#include "platform/cp437.h"
#include "platform/file_system.h"
#include "platform/system.h"
#include "platform/win32.h"
#include "proof/board.h"
#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"
#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/recordfile.h"
#include "textio/textfile.h"

namespace kestrel {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::wstring Wide(const std::string& text) {
  std::u16string units = Cp437ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

// The file held open by this test as another program would hold it.
class HeldFile {
 public:
  HeldFile(const std::string& path, DWORD share)
      : handle_(::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              share, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }
  void Release() {
    if (held()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

std::string BytesOf(HANDLE handle) {
  std::string bytes(4096, '\0');
  OVERLAPPED at = {};
  DWORD read = 0;
  ::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read,
             &at);
  bytes.resize(read);
  return bytes;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

TEST(WindowsErrorsTest, SystemErrorsAreTheRunsMessages) {
  struct Case {
    DWORD error;
    const char* message;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND,
       kPathNotFound},  // a text file's is "File not found"
      {ERROR_PATH_NOT_FOUND, kPathNotFound},
      {ERROR_INVALID_DRIVE, kPathNotFound},
      {ERROR_BAD_NETPATH, kPathNotFound},
      {ERROR_BAD_NET_NAME, kPathNotFound},
      {ERROR_FILENAME_EXCED_RANGE, kPathNotFound},
      {ERROR_ACCESS_DENIED, kPathFileAccessError},
      {ERROR_WRITE_PROTECT, kPathFileAccessError},
      {ERROR_FILE_EXISTS, kPathFileAccessError},
      {ERROR_SHARING_VIOLATION, kPermissionDenied},
      {ERROR_LOCK_VIOLATION, kPermissionDenied},
      {ERROR_DISK_FULL, kDiskFull},
      {ERROR_HANDLE_DISK_FULL, kDiskFull},
      {ERROR_INVALID_NAME, kBadFileName},
      {ERROR_INVALID_HANDLE, kBadFileName},
      {ERROR_CRC, kDeviceIoError},
      {ERROR_NOT_READY, kDeviceIoError},
      {ERROR_UNEXP_NET_ERR, kDeviceIoError},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(MessageOfError(fs::ErrorOfWindows(c.error)), c.message)
        << c.error;
  }
}

TEST(WindowsPathsTest, Cp437TextsBecomeWindowsPaths) {
  struct Case {
    std::string path;
    std::wstring wide;
  };
  const Case cases[] = {
      {"C:/BBS/TEXT/calls.ans", L"C:\\BBS\\TEXT\\calls.ans"},
      {"//server/bbs/ra/", L"\\\\server\\bbs\\ra\\"},
      {"C:\\BBS\\caf\x82.dat", L"C:\\BBS\\caf\u00E9.dat"},
      {"NUL", L"NUL"},
      {"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
  };
  for (const Case& c : cases) EXPECT_EQ(fs::WidePath(c.path), c.wide) << c.path;
  // A long path is made absolute and given the prefix.
  std::string deep = "C:/" + std::string(300, 'a') + "/../b.dat";
  EXPECT_EQ(fs::WidePath(deep), L"\\\\?\\C:\\b.dat");
  std::string share = "//server/bbs/" + std::string(300, 'a');
  EXPECT_EQ(fs::WidePath(share),
            L"\\\\?\\UNC\\server\\bbs\\" + std::wstring(300, L'a'));
}

TEST(WindowsPathsTest, LongAndCp437NamesHoldFiles) {
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 300) {
    deep += std::string(40, 'd') + "\\";
    ASSERT_TRUE(::CreateDirectoryW(fs::WidePath(deep).c_str(), nullptr))
        << deep;
  }
  for (const std::string& path :
       {deep + "kestrel.dat", dir / "caf\x82 \x84.dat"}) {
    {
      RecordFile file(path, 8, RecordFile::Access::kReadWrite);
      file.Write(2, "12345678", 8);
      file.Close();
    }
    RecordFile file(path, 8, RecordFile::Access::kReadOnly);
    char record[8];
    file.Read(2, record, 8);
    EXPECT_EQ(std::string(record, 8), "12345678") << path;
    EXPECT_EQ(file.Size(), 16);
    fs::Entry entry;
    EXPECT_EQ(fs::Look(path, fs::Links::kFollow, entry), fs::Error::kOk)
        << path;
    EXPECT_EQ(entry.kind, fs::Kind::kFile) << path;
    EXPECT_EQ(entry.size, 16) << path;
  }
  // The CP437 name is the Unicode name on disk.
  EXPECT_NE(::GetFileAttributesW(
                Wide(dir.path()).append(L"caf\u00E9 \u00E4.dat").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

// A lookup of a missing file, or of a file in a missing directory, finds
// nothing and is no error: the run then creates the file, or names the
// missing directory when it opens it.
TEST(WindowsPathsTest, MissingPathsAreNoLookupError) {
  TempDir dir;
  WriteFile(dir / "kestrel.dat", "x");
  struct Case {
    std::string path;
    fs::Kind kind;
  } cases[] = {
      {dir / "kestrel.dat", fs::Kind::kFile},
      {dir / "KESTREL.DAT", fs::Kind::kFile},
      {dir.path(), fs::Kind::kDirectory},
      {dir / "missing.dat", fs::Kind::kMissing},
      {dir / "gone/kestrel.dat", fs::Kind::kMissing},
      {dir / "gone/deeper/kestrel.dat", fs::Kind::kMissing},
  };
  for (const Case& c : cases) {
    fs::Entry entry;
    EXPECT_EQ(fs::Look(c.path, fs::Links::kFollow, entry), fs::Error::kOk)
        << c.path;
    EXPECT_EQ(entry.kind, c.kind) << c.path;
  }
}

// --check asks the attributes without opening anything: a read-only file
// may be read only.
TEST(WindowsPathsTest, MayAccessFollowsTheReadOnlyAttribute) {
  TempDir dir;
  WriteFile(dir / "USERS.BBS", "u");
  EXPECT_TRUE(fs::MayAccess(dir / "users.bbs", fs::Access::kReadWrite));
  ASSERT_TRUE(::SetFileAttributesW(Wide(dir / "USERS.BBS").c_str(),
                                   FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(fs::MayAccess(dir / "USERS.BBS", fs::Access::kRead));
  EXPECT_FALSE(fs::MayAccess(dir / "USERS.BBS", fs::Access::kWrite));
  EXPECT_TRUE(fs::MayAccess(dir.path(), fs::Access::kReadWrite));
  EXPECT_FALSE(fs::MayAccess(dir / "missing", fs::Access::kRead));
  ::SetFileAttributesW(Wide(dir / "USERS.BBS").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsCommandLineTest, TheTailIsTheRawTextAfterTheProgramName) {
  struct Case {
    const wchar_t* line;
    std::string tail;
  };
  const Case cases[] = {
      {L"C:\\BBS\\KST\\KESTREL.EXE /T /N2", " /T /N2"},
      {L"\"C:\\Program Files\\KST\\kestrel.exe\" /B  /CY ", " /B  /CY "},
      {L"\"C:\\KST\\kestrel.exe\"/T", "/T"},
      {L"kestrel \"/T\" /L", " \"/T\" /L"},
      {L"kestrel", ""},
      {L"kestrel /N\u00E9", " /N\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(os::CommandTailOf(c.line), c.tail);
}

// Another program's sharing mode is waited for a short while, then the run
// ends with "Permission denied (path)".
TEST(WindowsSharingTest, ExcludingOpenIsWaitedForThenDenied) {
  TempDir dir;
  HeldFile held(dir / "kestrel.dat", 0);
  ASSERT_TRUE(held.held());
  auto start = std::chrono::steady_clock::now();
  FatalError error = test::FatalErrorOf([&] {
    RecordFile file(dir / "kestrel.dat", 8, RecordFile::Access::kReadWrite);
  });
  EXPECT_EQ(error.Line(), "Permission denied (" + dir.path() + "kestrel.dat)");
  EXPECT_GE(SecondsSince(start), 2.5);
  EXPECT_LT(SecondsSince(start), 10.0);

  // Released during the wait, the file opens.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    held.Release();
  });
  EXPECT_EQ(test::FatalMessageOf([&] {
              RecordFile file(dir / "kestrel.dat", 8,
                              RecordFile::Access::kReadWrite);
              file.Write(1, "abcdefgh", 8);
              file.Close();
            }),
            test::kNoFatalError);
  releaser.join();
  EXPECT_EQ(ReadFile(dir / "kestrel.dat"), "abcdefgh");
}

// Kestrel's own files are shared with every other program: a reader and a
// writer that share read and write open them while Kestrel has them open.
TEST(WindowsSharingTest, KestrelSharesReadAndWrite) {
  TempDir dir;
  RecordFile file(dir / "kestrel.tmp", 8, RecordFile::Access::kReadWrite);
  file.Write(1, "node one", 8);
  HeldFile other(dir / "kestrel.tmp", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(other.held());
  EXPECT_EQ(BytesOf(other.handle()), "node one");
}

// The inter-run lock lies beyond the data: while one handle holds it, the
// file's bytes can still be read and written through another, and only a
// second lock waits.
TEST(WindowsLockTest, TheRunLockKeepsNoProgramFromTheData) {
  TempDir dir;
  WriteFile(dir / "kestrel.dat", std::string(360, 'd'));
  fs::Handle locker;
  ASSERT_EQ(fs::Open(dir / "kestrel.dat", fs::Access::kReadWrite,
                     fs::Creation::kExisting, locker),
            fs::Error::kOk);
  ASSERT_EQ(fs::LockForRuns(locker, fs::LockMode::kExclusive), fs::Error::kOk);

  HeldFile reader(dir / "kestrel.dat", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(reader.held());
  EXPECT_EQ(BytesOf(reader.handle()), std::string(360, 'd'));
  OVERLAPPED at = {};
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(reader.handle(), "w", 1, &written, &at));

  // A shared lock of another handle waits for the exclusive one.
  OVERLAPPED lock_at = {};
  lock_at.Offset = static_cast<DWORD>(fs::kRunLockOffset & 0xFFFFFFFFu);
  lock_at.OffsetHigh = static_cast<DWORD>(fs::kRunLockOffset >> 32);
  EXPECT_FALSE(::LockFileEx(reader.handle(), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                            &lock_at));
  fs::Close(locker);
  EXPECT_TRUE(::LockFileEx(reader.handle(), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &lock_at));
}

// Runs that only read hold the run lock shared, together; a run that
// writes holds it alone: it waits for every reader, and a reader for it.
// The waits run on threads of their own, so that one that never ends shows
// as a failure.
TEST(WindowsLockTest, SharedLocksTogetherAnExclusiveAlone) {
  using namespace std::chrono_literals;
  TempDir dir;
  WriteFile(dir / "kestrel.dat", std::string(360, 'd'));
  fs::Handle handles[4];  // two readers, a writer, a reader after it
  std::future<fs::Error> second, writer, reader;
  // Closed before the waits are waited for: a lock granted in error frees
  // every wait.
  struct CloseAll {
    fs::Handle* handles;
    ~CloseAll() {
      for (int i = 0; i < 4; ++i) fs::Close(handles[i]);
    }
  } close_all{handles};
  for (fs::Handle& handle : handles) {
    ASSERT_EQ(fs::Open(dir / "kestrel.dat", fs::Access::kReadWrite,
                       fs::Creation::kExisting, handle),
              fs::Error::kOk);
  }
  auto lock = [&](int i, fs::LockMode mode) {
    return std::async(std::launch::async, [&handles, i, mode] {
      return fs::LockForRuns(handles[i], mode);
    });
  };
  ASSERT_EQ(fs::LockForRuns(handles[0], fs::LockMode::kShared), fs::Error::kOk);
  second = lock(1, fs::LockMode::kShared);
  ASSERT_EQ(second.wait_for(5s), std::future_status::ready)
      << "a shared lock waits for another shared lock";
  EXPECT_EQ(second.get(), fs::Error::kOk);

  writer = lock(2, fs::LockMode::kExclusive);
  EXPECT_EQ(writer.wait_for(500ms), std::future_status::timeout)
      << "an exclusive lock is granted beside two shared ones";
  fs::Close(handles[0]);
  handles[0] = fs::Handle();
  EXPECT_EQ(writer.wait_for(500ms), std::future_status::timeout)
      << "an exclusive lock is granted beside a shared one";
  fs::Close(handles[1]);
  handles[1] = fs::Handle();
  ASSERT_EQ(writer.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(writer.get(), fs::Error::kOk);

  reader = lock(3, fs::LockMode::kShared);
  EXPECT_EQ(reader.wait_for(500ms), std::future_status::timeout)
      << "a shared lock is granted beside an exclusive one";
  fs::Close(handles[2]);
  handles[2] = fs::Handle();
  ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(reader.get(), fs::Error::kOk);
}

// Long output on a console goes out in pieces: every character arrives,
// once and in its place, the CP437 box and block characters as their
// Unicode characters. The test needs a console (tools/windows/
// console_check.sh runs it on one); the suite itself runs without.
TEST(WindowsConsoleTest, LongOutputArrivesWhole) {
  HANDLE screen = ::CreateConsoleScreenBuffer(
      GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console";
  const SHORT columns = 100, rows = 300;
  ASSERT_TRUE(::SetConsoleScreenBufferSize(screen, COORD{columns, rows}));
  // 25,000 characters without a line end, so that they fill the rows one
  // after the other: three pieces and a part.
  const char glyphs[] = "0123456789abcdefghijklmnopqrstuvwxyz\xB3\xC4\xDB\xDD";
  std::string text;
  std::wstring shown;
  const wchar_t shown_glyphs[] =
      L"0123456789abcdefghijklmnopqrstuvwxyz\u2502\u2500\u2588\u258C";
  for (size_t i = 0; i < 25000; ++i) {
    size_t k = (i + i / 97) % (sizeof glyphs - 1);
    text += glyphs[k];
    shown += shown_glyphs[k];
  }
  HANDLE saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::SetStdHandle(STD_OUTPUT_HANDLE, screen);
  os::WriteOutput(text);
  os::FlushOutput();
  ::SetStdHandle(STD_OUTPUT_HANDLE, saved);

  std::wstring cells(static_cast<size_t>(columns) * rows, L'\0');
  DWORD read = 0;
  ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen, cells.data(),
                                            static_cast<DWORD>(cells.size()),
                                            COORD{0, 0}, &read));
  EXPECT_TRUE(cells.substr(0, shown.size()) == shown)
      << "the first cell that differs: "
      << std::mismatch(shown.begin(), shown.end(), cells.begin()).first -
             shown.begin();
  EXPECT_EQ(cells.substr(shown.size()).find_first_not_of(L' '),
            std::wstring::npos);
  ::CloseHandle(screen);
}

// A reader that holds the old bulletin open without sharing its deletion
// keeps the new one from taking its place: after the brief wait the new
// text is written into the old file.
TEST(WindowsBulletinTest, BulletinHeldOpenIsWrittenInPlace) {
  TempDir dir;
  WriteFile(dir / "calls.asc", "old bulletin");
  HeldFile reader(dir / "calls.asc", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(reader.held());
  ReplaceWholeFile(dir / "calls.asc", "new\r\nbulletin");
  EXPECT_EQ(BytesOf(reader.handle()), "new\r\nbulletin");
  reader.Release();
  EXPECT_EQ(ReadFile(dir / "calls.asc"), "new\r\nbulletin");
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            std::vector<std::string>{"calls.asc"});

  // A reader that shares the deletion lets the new file take the place
  // (Wine writes in place here too).
  HeldFile sharing(dir / "calls.asc",
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ReplaceWholeFile(dir / "calls.asc", "newer");
  sharing.Release();
  EXPECT_EQ(ReadFile(dir / "calls.asc"), "newer");
  EXPECT_EQ(test::DirectoryNames(dir.path()),
            std::vector<std::string>{"calls.asc"});
}

// kestrel.exe's console into a pipe: exact CP437 bytes, CR LF line ends,
// no escape sequence.
struct PipedRun {
  int exitCode = -1;
  std::string out;
};

PipedRun RunThroughPipe(const std::string& program, const std::string& tail,
                        const std::string& cwd) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) return {};
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &inherit,
                            OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  PROCESS_INFORMATION info = {};
  std::wstring line = L"\"" + Wide(program) + L"\"" + Wide(tail);
  std::wstring dir = Wide(cwd);
  BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                  0, nullptr, dir.c_str(), &startup, &info);
  ::CloseHandle(write_end);
  ::CloseHandle(in);
  PipedRun run;
  if (!started) {
    ::CloseHandle(read_end);
    return run;
  }
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(read_end, buffer, sizeof buffer, &read, nullptr) &&
         read > 0) {
    run.out.append(buffer, read);
  }
  ::CloseHandle(read_end);
  ::WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(info.hProcess, &code);
  run.exitCode = static_cast<int>(code);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return run;
}

constexpr char kBanner[] = " Kestrel  \xBF  Version 1.0\r\n";
constexpr char kBranch[] = "          \xC3\xC4";
constexpr char kFinished[] = "          \xC0\xC4 Finished!\r\n";

std::string Progress(const char* step) {
  return std::string(kBranch) + step + "\r\n";
}

int32_t TodaysDayNumber() {
  os::LocalTime now = os::Now();
  return DayNumberOf(static_cast<int16_t>(now.day),
                     static_cast<int16_t>(now.month),
                     static_cast<int16_t>(now.year));
}

TEST(WindowsProcessTest, FullRunThroughAPipe) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  test::LayBoard(dir.path());
  TempDir elsewhere;  // the current directory holds no kestrel.cfg
  PipedRun run = RunThroughPipe(kestrel, std::string(" ") + test::kFullRun,
                                elsewhere.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            kBanner + Progress(" Getting Configuration") +
                Progress(" Processing Data") +
                Progress(" Writing ANSI Calls-Per-Day Graph") +
                Progress(" Writing ASCII Calls-Per-Day Graph") +
                Progress(" Writing ANSI Messages-Per-Day Graph") +
                Progress(" Writing ASCII Messages-Per-Day Graph") +
                Progress(" Writing Last Caller to FrontDoor History File") +
                Progress(" Writing Today's Callers List") +
                Progress(" Writing Yesterday's Callers List") + kFinished);
  // The call of the board's snapshot (3 messages) counted on today's date.
  int32_t today = TodaysDayNumber();
  EXPECT_EQ(ReadFile(dir / "kestrel.dat"),
            test::DayBytes(today, 3, 1) + test::OldHistory().substr(0, 44 * 8));
  EXPECT_EQ(ReadFile(dir / "kestrel.tmp").find_first_not_of('\0'),
            std::string::npos);
  for (const char* name : {"calls.ans", "calls.asc", "mess.ans", "mess.asc",
                           "today.ans", "today.asc", "yest.ans", "yest.asc"}) {
    std::string bulletin = ReadFile(dir / name);
    EXPECT_GT(bulletin.size(), 200u) << name;
    EXPECT_EQ(bulletin.find('\n'), bulletin.find("\r\n") + 1) << name;
  }
  EXPECT_EQ(test::FileSize(dir / "INBOUND.HIS"), 3 * 102);
}

// No kestrel.cfg beside kestrel.exe: the warning of where it is read
// from, then the one fatal line, and exit code 1.
TEST(WindowsProcessTest, FatalErrorIsTheLastLineAndExitCodeOne) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  auto result = test::RunProcess(kestrel, {"/B"}, dir.path());
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, kBanner + Progress(" Getting Configuration"));
  EXPECT_EQ(result.err,
            "Warning: kestrel.cfg is read from the directory of the program "
            "as started (" +
                dir.path() +
                "); a board starts Kestrel through a copy of kestrel.exe "
                "beside its kestrel.cfg (see readme.txt)\r\n"
                "File not found (" +
                dir.path() + "kestrel.cfg)\r\n");
}

// The program directory is the one kestrel.exe lies in, however it is
// started and however deep (CreateProcess itself takes no path beyond 260
// characters); the raw tail keeps a quoted switch
// quoted, so it is no switch.
TEST(WindowsProcessTest, ProgramDirectoryIsTheExecutablesDirectory) {
  TempDir dir;
  std::string deep = dir.path();
  while (deep.size() < 200) {
    deep += std::string(40, 'k') + "\\";
    ASSERT_TRUE(::CreateDirectoryW(fs::WidePath(deep).c_str(), nullptr));
  }
  std::string kestrel = test::InstallKestrel(deep);
  WriteFile(deep + "kestrel.cfg", "");
  TempDir node;
  auto result = test::RunProcess(kestrel, {}, node.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out,
            kBanner + Progress(" Getting Configuration") + kBranch +
                " \a\a\a\a\aNo USERS.BBS path defined in config file!\r\n" +
                kFinished);

  // "/T" in quotes is a word of its own that matches nothing: no snapshot.
  WriteFile(deep + "kestrel.cfg", "USERS " + node.path() +
                                      "\r\nANSCALL NONE\r\nASCCALL NONE\r\n"
                                      "ANSMESS NONE\r\nASCMESS NONE\r\n");
  result = test::RunProcess(kestrel, {"\"/T\""}, node.path());
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_NE(result.out.find(" Processing Data\r\n"), std::string::npos)
      << result.out;
}

// Ten nodes process their calls at the same moment: every call is counted
// once.
TEST(WindowsProcessTest, SeveralNodesAtOnceCountEveryCall) {
  const int nodes = 10;
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", "USERS " + dir.path() +
                                     "\r\nANSCALL NONE\r\nASCCALL NONE\r\n"
                                     "ANSMESS NONE\r\nASCMESS NONE\r\n");
  std::string users, snapshots;
  for (int n = 0; n < nodes; ++n) {
    users += test::UserBytes("Caller " + std::to_string(n + 1), 0, 100 + n);
    snapshots += test::SnapshotBytes(n, 100) + std::string(4, '\0');
  }
  WriteFile(dir / "USERS.BBS", users);
  WriteFile(dir / "kestrel.tmp", snapshots);
  std::vector<test::TogetherRun> runs;
  for (int n = 1; n <= nodes; ++n) {
    runs.push_back(
        {{"/N" + std::to_string(n), "/L"}, dir / ("out" + std::to_string(n))});
  }
  for (int code : test::RunTogether(kestrel, runs, dir.path()))
    EXPECT_EQ(code, 0);
  // Node n's caller posted n - 1 messages: 45 in all, ten calls.
  std::string history = ReadFile(dir / "kestrel.dat");
  ASSERT_EQ(history.size(), 45u * 8);
  EXPECT_EQ(history.substr(0, 8), test::DayBytes(TodaysDayNumber(), 45, nodes));
  EXPECT_EQ(history.substr(8), std::string(44 * 8, '\0'));
  std::string log = ReadFile(dir / "kestrel.log");
  size_t lines = 0;
  for (size_t at = log.find("\r\n"); at != std::string::npos;
       at = log.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u + nodes);
}

// A processing run waits while another run holds kestrel.dat, then counts.
TEST(WindowsProcessTest, RunWaitsForTheLockOfAnotherRun) {
  TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  WriteFile(dir / "kestrel.cfg", "USERS " + dir.path() +
                                     "\r\nANSCALL NONE\r\nASCCALL NONE\r\n"
                                     "ANSMESS NONE\r\nASCMESS NONE\r\n");
  WriteFile(dir / "USERS.BBS", test::UserBytes("Night Owl", 0, 7));
  WriteFile(dir / "kestrel.tmp", test::SnapshotBytes(0, 5));
  WriteFile(dir / "kestrel.dat", std::string(45 * 8, '\0'));
  fs::Handle other;
  ASSERT_EQ(fs::Open(dir / "kestrel.dat", fs::Access::kReadWrite,
                     fs::Creation::kExisting, other),
            fs::Error::kOk);
  ASSERT_EQ(fs::LockForRuns(other, fs::LockMode::kExclusive), fs::Error::kOk);
  int pid = test::Start({kestrel, {}, dir.path()});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(ReadFile(dir / "kestrel.dat"), std::string(45 * 8, '\0'));
  fs::Close(other);
  EXPECT_EQ(test::Wait(pid), 0);
  EXPECT_EQ(ReadFile(dir / "kestrel.dat").substr(0, 8),
            test::DayBytes(TodaysDayNumber(), 2, 1));
}

// The last-write time of a file, and a time of 2001 to set on it.
FILETIME LastWriteOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

FILETIME NewYear2001() {
  SYSTEMTIME noon = {2001, 1, 1, 1, 12, 0, 0, 0};
  FILETIME time = {};
  ::SystemTimeToFileTime(&noon, &time);
  return time;
}

bool SetLastWrite(const std::string& path, const FILETIME& time) {
  HANDLE file =
      ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool set = ::SetFileTime(file, nullptr, nullptr, &time);
  ::CloseHandle(file);
  return set;
}

bool operator==(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime &&
         a.dwHighDateTime == b.dwHighDateTime;
}

// A page that its bulletin would make again is left alone (its last-write
// time, set back to 2001, stays); one with a byte changed is made again.
// Three callers make a short page, twenty a longer one.
TEST(WindowsWebTest, UnchangedPageIsLeftAlone) {
  for (size_t callers : {3u, 20u}) {
    TempDir dir;
    std::string kestrel = test::InstallKestrel(dir.path());
    ASSERT_TRUE(::CreateDirectoryW(Wide(dir / "web").c_str(), nullptr));
    test::LayWebListBoard(dir.path(), callers);
    const std::vector<std::string> args = {"/B", "/NOBULL", "/CT"};
    ASSERT_EQ(test::RunProcess(kestrel, args, dir.path()).exit_code, 0)
        << callers;
    const std::string page_path = dir / "web\\today.html";
    const std::string page = ReadFile(page_path);
    ASSERT_GT(page.size(), callers == 3 ? 2000u : 16384u) << callers;
    EXPECT_EQ(page.substr(page.size() - 68, 13), "<!-- kestrel ") << callers;

    ASSERT_TRUE(SetLastWrite(page_path, NewYear2001()));
    ASSERT_EQ(test::RunProcess(kestrel, args, dir.path()).exit_code, 0)
        << callers;
    EXPECT_TRUE(LastWriteOf(page_path) == NewYear2001()) << callers;
    EXPECT_EQ(ReadFile(page_path), page) << callers;

    std::string damaged = page;
    damaged[page.size() / 3] ^= 1;
    WriteFile(page_path, damaged);
    ASSERT_TRUE(SetLastWrite(page_path, NewYear2001()));
    ASSERT_EQ(test::RunProcess(kestrel, args, dir.path()).exit_code, 0)
        << callers;
    EXPECT_FALSE(LastWriteOf(page_path) == NewYear2001()) << callers;
    // The same page, written at the time of its run.
    EXPECT_EQ(test::WithoutTime(ReadFile(page_path)), test::WithoutTime(page))
        << callers;
  }
}

}  // namespace
}  // namespace kestrel
