// The file layer on Windows. Files are opened sharing read, write and
// delete with every other program (deny none); an open, read or write that
// another program's sharing mode or byte-range lock refuses is tried again
// for a short while before it fails. Kestrel's own locks lie beyond any byte
// a file can hold, so that they hold back other Kestrel runs only: a Windows
// byte-range lock is mandatory, and RemoteAccess or FrontDoor must never be
// kept from the bytes they read.
#include "platform/file_system.h"

#include <windows.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "textio/text.h"

namespace kestrel::fs {

namespace {

struct FaultPlan {
  Operation kind = Operation::kAny;
  long fail_at = 0;
  long times = 0;  // failures left from fail_at on
  int error = 0;
  long counts[5] = {0, 0, 0, 0, 0};
};

FaultPlan& Plan() {
  static FaultPlan plan;
  return plan;
}

bool Injected(Operation kind) {
  FaultPlan& plan = Plan();
  ++plan.counts[static_cast<int>(Operation::kAny)];
  ++plan.counts[static_cast<int>(kind)];
  if (plan.fail_at == 0) return false;
  if (plan.counts[static_cast<int>(plan.kind)] != plan.fail_at) return false;
  if (plan.kind != Operation::kAny && plan.kind != kind) return false;
  plan.fail_at = --plan.times > 0 ? plan.fail_at + 1 : 0;
  errno = plan.error;
  return true;
}


// A path text of Kestrel (CP437 bytes, "\" or "/" between names, a drive
// letter or a UNC server in front, or relative) as Windows wants it: UTF-16,
// "\" between names, and a path as long as 260 characters or more made
// absolute and given the "\\?\" prefix that lifts the length limit.
std::wstring WidePath(const std::string& path) {
  std::u16string text = Cp437ToUtf16(path);
  std::wstring wide(text.begin(), text.end());
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0 ||
      wide.rfind(L"\\\\.\\", 0) == 0) {
    return wide;
  }
  DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(size);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Another program's sharing mode or byte-range lock, which goes away when
// that program is done: tried again every 50 ms for up to 3 seconds.
bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
constexpr int kRetries = 60;
constexpr DWORD kRetryMilliseconds = 50;

// Kestrel's locks: one byte at 2^62, far beyond the end of any file (FAT
// ends at 4 GiB, NTFS at 16 TiB) and inside the range that a whole-file
// fcntl lock of a Linux Kestrel on the same share covers.
constexpr DWORD kLockOffsetHigh = 0x40000000;

}  // namespace

void TEST_FailNth(Operation kind, long n, int error, long times) {
  TEST_ResetFaults();
  Plan().kind = kind;
  Plan().fail_at = n;
  Plan().times = times;
  Plan().error = error;
}

void TEST_ResetFaults() { Plan() = FaultPlan(); }

long TEST_OperationCount(Operation kind) {
  return Plan().counts[static_cast<int>(kind)];
}

}  // namespace kestrel::fs

namespace kestrel::fs {

namespace {

// Open files by the number the file layer knows them by.
std::vector<HANDLE>& Handles() {
  static std::vector<HANDLE> handles;
  return handles;
}

HANDLE HandleOf(int fd) {
  auto& handles = Handles();
  if (fd < 0 || static_cast<size_t>(fd) >= handles.size()) return INVALID_HANDLE_VALUE;
  return handles[static_cast<size_t>(fd)];
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOLCK;
    default:
      return EIO;
  }
}

int Failed(DWORD error) {
  errno = ErrnoOf(error);
  return -1;
}

}  // namespace

int Open(const std::string& path, int flags, mode_t) {
  if (Injected(Operation::kOpen)) return -1;
  DWORD access = 0;
  switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY: access = GENERIC_WRITE; break;
    case O_RDWR: access = GENERIC_READ | GENERIC_WRITE; break;
    default: access = GENERIC_READ; break;
  }
  DWORD disposition = (flags & O_CREAT) ? OPEN_ALWAYS : OPEN_EXISTING;
  std::wstring wide = WidePath(path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  for (int attempt = 0;; ++attempt) {
    handle = ::CreateFileW(wide.c_str(), access,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) break;
    error = ::GetLastError();
    if (!HeldByAnother(error) || attempt == kRetries) return Failed(error);
    ::Sleep(kRetryMilliseconds);
  }
  if (flags & O_TRUNC) {
    // Emptied in place, so that the file keeps its attributes.
    LARGE_INTEGER zero = {};
    if (!::SetFilePointerEx(handle, zero, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
      error = ::GetLastError();
      ::CloseHandle(handle);
      return Failed(error);
    }
  }
  auto& handles = Handles();
  for (size_t i = 0; i < handles.size(); ++i) {
    if (handles[i] == INVALID_HANDLE_VALUE) {
      handles[i] = handle;
      return static_cast<int>(i);
    }
  }
  handles.push_back(handle);
  return static_cast<int>(handles.size() - 1);
}

namespace {

// Reads or writes all `size` bytes at `offset` (a read stops at the end of
// the file), trying again while another program's lock is in the way.
// Returns the bytes done, or -1 with errno.
template <typename Transfer>
ssize_t TransferAt(HANDLE handle, size_t size, off_t offset, Transfer transfer) {
  size_t done = 0;
  int attempts = 0;
  while (done < size) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    OVERLAPPED at = {};
    auto position = static_cast<unsigned long long>(offset) + done;
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD moved = 0;
    if (!transfer(done, chunk, &moved, &at)) {
      DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      if (HeldByAnother(error) && attempts++ < kRetries) {
        ::Sleep(kRetryMilliseconds);
        continue;
      }
      return Failed(error);
    }
    if (moved == 0) break;
    done += moved;
  }
  return static_cast<ssize_t>(done);
}

bool IsDisk(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

}  // namespace

ssize_t PRead(int fd, void* buffer, size_t size, off_t offset) {
  if (Injected(Operation::kRead)) return -1;
  HANDLE handle = HandleOf(fd);
  auto* bytes = static_cast<char*>(buffer);
  return TransferAt(handle, size, offset,
                    [&](size_t done, DWORD chunk, DWORD* moved, OVERLAPPED* at) {
                      return ::ReadFile(handle, bytes + done, chunk, moved, at) != 0;
                    });
}

ssize_t PWrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (Injected(Operation::kWrite)) return -1;
  HANDLE handle = HandleOf(fd);
  const auto* bytes = static_cast<const char*>(buffer);
  ssize_t n = TransferAt(handle, size, offset,
                         [&](size_t done, DWORD chunk, DWORD* moved, OVERLAPPED* at) {
                           return ::WriteFile(handle, bytes + done, chunk, moved,
                                              IsDisk(handle) ? at : nullptr) != 0;
                         });
  if (n >= 0 && static_cast<size_t>(n) < size) {
    errno = ENOSPC;
    return -1;
  }
  return n;
}

int Flush(int fd) {
  if (Injected(Operation::kFlush)) return -1;
  HANDLE handle = HandleOf(fd);
  // Only files on a disk are flushed: not a pipe, a console or NUL.
  if (!IsDisk(handle)) return 0;
  return ::FlushFileBuffers(handle) ? 0 : Failed(::GetLastError());
}

int Truncate(int fd, off_t length) {
  if (Injected(Operation::kWrite)) return -1;
  HANDLE handle = HandleOf(fd);
  LARGE_INTEGER at;
  at.QuadPart = length;
  if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle)) {
    return Failed(::GetLastError());
  }
  return 0;
}

int Close(int fd) {
  HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  Handles()[static_cast<size_t>(fd)] = INVALID_HANDLE_VALUE;
  return ::CloseHandle(handle) ? 0 : -1;
}

off_t Size(int fd) {
  HANDLE handle = HandleOf(fd);
  if (!IsDisk(handle)) return 0;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handle, &size)) return Failed(::GetLastError());
  return static_cast<off_t>(size.QuadPart);
}

int LockWhole(int fd, bool write) {
  HANDLE handle = HandleOf(fd);
  OVERLAPPED at = {};
  at.OffsetHigh = kLockOffsetHigh;
  DWORD flags = write ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (!::LockFileEx(handle, flags, 0, 1, 0, &at)) return Failed(::GetLastError());
  return 0;
}

}  // namespace kestrel::fs
