// The file system seam on Windows: CreateFileW with every sharing mode,
// ReadFile and WriteFile at offsets, FlushFileBuffers, LockFileEx beyond the
// data, MoveFileExW.
//
// Files are opened sharing read, write and delete with every other program
// (deny none). An open, read or write that another program's sharing mode or
// byte-range lock refuses is tried again for a short, bounded time before it
// fails with kSharingViolation. Paths are CP437 texts, turned into UTF-16
// here; a long one gets the "\\?\" prefix that lifts the 260-character limit.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/fault_plan.h"
#include "platform/file_system.h"
#include "platform/win32.h"

namespace kestrel::fs {

Error ErrorOfWindows(unsigned long error) {
  switch (error) {
    case ERROR_SUCCESS:
      return Error::kOk;
    case ERROR_FILE_NOT_FOUND:
      return Error::kNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
      return Error::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
      return Error::kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Error::kSharingViolation;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Error::kExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return Error::kDiskFull;
    case ERROR_INVALID_HANDLE:
      return Error::kBadHandle;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return Error::kBadName;
    default:
      return Error::kIoError;
  }
}

std::wstring WidePath(const std::string& path) {
  std::u16string units = Cp437ToUtf16(path);
  std::wstring wide(units.begin(), units.end());
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // Short paths stay as they are (a device name such as NUL included); the
  // prefixed form must be absolute and without "." or "..", so a long path
  // is made full first.
  if (wide.size() < kLongPath || wide.rfind(L"\\\\?\\", 0) == 0 ||
      wide.rfind(L"\\\\.\\", 0) == 0) {
    return wide;
  }
  DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (size == 0 || size >= full.size()) return wide;
  full.resize(size);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

namespace {

Error LastError() { return ErrorOfWindows(::GetLastError()); }

HANDLE Native(Handle handle) { return reinterpret_cast<HANDLE>(handle.value); }

// The result of a call that gives FALSE and sets the last error when it
// fails, as the test plan may replace it once the call is made.
BOOL AfterCall(BOOL ok) {
  if (int error = InjectedAfterCall(); error != 0) {
    ::SetLastError(static_cast<DWORD>(error));
    return FALSE;
  }
  return ok;
}

Handle HandleOf(HANDLE native) {
  return Handle{reinterpret_cast<std::intptr_t>(native)};
}

bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool IsDisk(HANDLE native) { return ::GetFileType(native) == FILE_TYPE_DISK; }

// The DOS device names (NUL, CON, COM1, LPT1 ...), which name a device in
// every directory and with any extension.
bool IsDeviceName(const std::string& path) {
  size_t slash = path.find_last_of("/\\:");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (name == "NUL" || name == "CON" || name == "PRN" || name == "AUX")
    return true;
  return name.size() == 4 &&
         (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

}  // namespace

Error Look(const std::string& path, Links links, Entry& entry) {
  if (Error e = Injected(Operation::kLook); e != Error::kOk) return e;
  entry = Entry();
  if (IsDeviceName(path)) {
    entry.kind = Kind::kOther;
    return Error::kOk;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard,
                              &data)) {
    Error error = LastError();
    return error == Error::kNotFound || error == Error::kPathNotFound
               ? Error::kOk
               : error;
  }
  DWORD attributes = data.dwFileAttributes;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    entry.kind = Kind::kDirectory;
  } else if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
             links == Links::kDoNotFollow) {
    // A symbolic link to a file: written through in place, so that the
    // link and the file it names both stay.
    entry.kind = Kind::kOther;
  } else {
    entry.kind = Kind::kFile;
  }
  entry.permissions = attributes;
  entry.size = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
      data.nFileSizeLow);
  return Error::kOk;
}

Error ListDirectory(const std::string& path, std::vector<std::string>& names) {
  if (Error e = Injected(Operation::kList); e != Error::kOk) return e;
  names.clear();
  std::wstring pattern = WidePath(path.empty() ? "." : path);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    Error error = LastError();
    if (error == Error::kNotFound) return Error::kOk;  // nothing in it
    if (error == Error::kBadName) return Error::kPathNotFound;
    return error;
  }
  do {
    std::wstring wide = found.cFileName;
    std::string name = Utf16ToCp437(std::u16string(wide.begin(), wide.end()));
    if (name != "." && name != "..") names.push_back(std::move(name));
  } while (::FindNextFileW(find, &found));
  DWORD error = ::GetLastError();
  ::FindClose(find);
  return error == ERROR_NO_MORE_FILES ? Error::kOk : ErrorOfWindows(error);
}

Error ReadLink(const std::string&, std::string&) {
  // Look never reports a link here: a linked file is written in place.
  if (Error e = Injected(Operation::kLook); e != Error::kOk) return e;
  return Error::kIoError;
}

bool IsExecutableFile(const std::string& path) {
  if (Injected(Operation::kLook) != Error::kOk) return false;
  DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MayAccess(const std::string& path, Access access) {
  if (Injected(Operation::kLook) != Error::kOk) return false;
  // What the file's attributes tell: a read-only file may not be written.
  // The access lists of NTFS are not read (that would take ADVAPI32, and
  // the run's own open reports a refusal in its words anyway).
  DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return access == Access::kRead || !(attributes & FILE_ATTRIBUTE_READONLY);
  }
  if (access == Access::kRead) return true;
  // Whether files may be created in the directory shows only by creating
  // one: empty, named for this process, and removed as it is closed.
  std::string name = path;
  if (name.empty()) name = ".";
  if (name.back() != '\\' && name.back() != '/') name += '\\';
  name += ".kestrel-check-" + std::to_string(::GetCurrentProcessId()) + ".tmp";
  HANDLE probe = ::CreateFileW(
      WidePath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    return true;
  }
  DWORD error = ::GetLastError();
  return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT &&
         error != ERROR_NETWORK_ACCESS_DENIED;
}

namespace {

// CreateFileW, tried again while another program's sharing mode excludes it.
Error CreateWithRetry(const std::string& path, DWORD access, DWORD disposition,
                      HANDLE& native) {
  std::wstring wide = WidePath(path);
  for (int attempt = 0;; ++attempt) {
    native =
        ::CreateFileW(wide.c_str(), access,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (native != INVALID_HANDLE_VALUE) return Error::kOk;
    DWORD error = ::GetLastError();
    if (!HeldByAnother(error) || attempt == kBusyRetries)
      return ErrorOfWindows(error);
    ::Sleep(kRetryMilliseconds);
  }
}

Error SetLength(HANDLE native, std::int64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = length;
  if (!::SetFilePointerEx(native, at, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(native)) {
    return LastError();
  }
  return Error::kOk;
}

// A part of a file's bytes at an offset, for ReadFile and WriteFile.
OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at = {};
  auto position = static_cast<std::uint64_t>(offset);
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

// The largest piece one ReadFile or WriteFile moves.
constexpr std::size_t kPiece = std::size_t{1} << 30;

// A read or write refused for the handle's access reads as a handle not
// open for it, as on other systems.
Error TransferError(DWORD error) {
  return error == ERROR_ACCESS_DENIED ? Error::kBadHandle
                                      : ErrorOfWindows(error);
}

}  // namespace

Error Open(const std::string& path, Access access, Creation creation,
           Handle& handle) {
  if (Error e = Injected(Operation::kOpen); e != Error::kOk) return e;
  DWORD rights = access == Access::kRead    ? GENERIC_READ
                 : access == Access::kWrite ? GENERIC_WRITE
                                            : GENERIC_READ | GENERIC_WRITE;
  DWORD disposition =
      creation == Creation::kExisting ? OPEN_EXISTING : OPEN_ALWAYS;
  HANDLE native;
  Error error = CreateWithRetry(path, rights, disposition, native);
  if (error != Error::kOk) return error;
  // Emptied in place, so that the file keeps its attributes; a device is
  // left as it is.
  if (creation == Creation::kTruncate && IsDisk(native)) {
    error = SetLength(native, 0);
    if (error != Error::kOk) {
      ::CloseHandle(native);
      return error;
    }
  }
  handle = HandleOf(native);
  return Error::kOk;
}

Error CheckWritable(const std::string& path, const Entry&) {
  if (Error e = Injected(Operation::kOpen); e != Error::kOk) return e;
  // Only an open tells whether another program's sharing mode excludes
  // writing: the file is opened and closed again, which changes nothing.
  HANDLE native;
  Error error = CreateWithRetry(path, GENERIC_WRITE, OPEN_EXISTING, native);
  if (error == Error::kOk) ::CloseHandle(native);
  return error;
}

Error CreateTemporary(const std::string& directory, const std::string& name,
                      Handle& handle, std::string& path) {
  if (Error e = Injected(Operation::kOpen); e != Error::kOk) return e;
  // The process id tells runs on this machine apart, the clock's ticks and
  // a counter runs of other machines sharing the directory; an existing
  // name (left by a killed run) is passed over.
  static unsigned long counter = 0;
  LARGE_INTEGER ticks;
  ::QueryPerformanceCounter(&ticks);
  Error error = Error::kExists;
  for (int attempt = 0; attempt < 100 && error == Error::kExists; ++attempt) {
    ++counter;
    auto mixed =
        static_cast<unsigned long long>(ticks.QuadPart) * 2654435761u + counter;
    char part[64];
    std::snprintf(part, sizeof part, ".%lu-%lu%08lx.tmp",
                  ::GetCurrentProcessId(), counter,
                  static_cast<unsigned long>(mixed & 0xFFFFFFFFu));
    // The name's first 64 bytes keep the temporary within the system's
    // longest name however long the file's own name is.
    path = directory + "." + name.substr(0, 64) + part;
    HANDLE native =
        ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (native != INVALID_HANDLE_VALUE) {
      handle = HandleOf(native);
      return Error::kOk;
    }
    error = LastError();
  }
  return error;
}

Error Read(Handle handle, std::int64_t offset, void* buffer, std::size_t size,
           std::size_t& done) {
  done = 0;
  if (Error e = Injected(Operation::kRead); e != Error::kOk) return e;
  HANDLE native = Native(handle);
  auto* bytes = static_cast<char*>(buffer);
  int attempts = 0;
  while (done < size) {
    DWORD piece = static_cast<DWORD>(std::min(size - done, kPiece));
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    DWORD moved = 0;
    if (!AfterCall(::ReadFile(native, bytes + done, piece, &moved,
                              IsDisk(native) ? &at : nullptr))) {
      DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      if (HeldByAnother(error) && attempts++ < kBusyRetries) {
        ::Sleep(kRetryMilliseconds);
        continue;
      }
      return TransferError(error);
    }
    if (moved == 0) break;  // end of file
    done += moved;
  }
  return Error::kOk;
}

Error Write(Handle handle, std::int64_t offset, const void* buffer,
            std::size_t size) {
  if (Error e = Injected(Operation::kWrite); e != Error::kOk) return e;
#ifdef KESTREL_TEST_SLOW_WRITES
  // A test build, never shipped: each write waits a moment, as on a slow
  // network drive, so that runs meet between reading and writing a file.
  ::Sleep(2);
#endif
  HANDLE native = Native(handle);
  // A pipe or console has no offsets: written in order.
  bool disk = IsDisk(native);
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  int attempts = 0;
  while (done < size) {
    DWORD piece = static_cast<DWORD>(std::min(size - done, kPiece));
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    DWORD moved = 0;
    if (!AfterCall(::WriteFile(native, bytes + done, piece, &moved,
                               disk ? &at : nullptr))) {
      DWORD error = ::GetLastError();
      if (HeldByAnother(error) && attempts++ < kBusyRetries) {
        ::Sleep(kRetryMilliseconds);
        continue;
      }
      return TransferError(error);
    }
    if (moved == 0) return Error::kDiskFull;
    done += moved;
  }
  return Error::kOk;
}

Error Flush(Handle handle) {
  if (Error e = Injected(Operation::kFlush); e != Error::kOk) return e;
  HANDLE native = Native(handle);
  // A pipe, a console or NUL holds nothing to flush.
  if (!IsDisk(native)) return Error::kOk;
  return AfterCall(::FlushFileBuffers(native)) ? Error::kOk : LastError();
}

Error Truncate(Handle handle, std::int64_t length) {
  if (Error e = Injected(Operation::kWrite); e != Error::kOk) return e;
  return SetLength(Native(handle), length);
}

Error Size(Handle handle, std::int64_t& size) {
  size = 0;
  if (Error e = Injected(Operation::kLook); e != Error::kOk) return e;
  HANDLE native = Native(handle);
  if (!IsDisk(native)) return Error::kOk;
  LARGE_INTEGER length;
  if (!::GetFileSizeEx(native, &length)) return LastError();
  size = length.QuadPart;
  return Error::kOk;
}

Error SetPermissions(Handle, std::uint32_t) {
  // Windows keeps no permission bits; the new file has a new file's
  // attributes, and an old read-only one is not replaced.
  return Injected(Operation::kWrite);
}

Error LockForRuns(Handle handle, LockMode mode) {
  if (Error e = Injected(Operation::kLock); e != Error::kOk) return e;
#ifdef KESTREL_TEST_WITHOUT_RUN_LOCKS
  // The control build of the test of mixed nodes, never shipped: runs take
  // no lock, as on a file system without locks.
  static_cast<void>(handle);
  static_cast<void>(mode);
  return Error::kNoLocks;
#endif
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(kRunLockOffset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(kRunLockOffset >> 32);
  DWORD flags = mode == LockMode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (AfterCall(::LockFileEx(Native(handle), flags, 0, 1, 0, &at))) {
    return Error::kOk;
  }
  DWORD error = ::GetLastError();
  // A device or a file system without byte-range locks.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
      error == ERROR_INVALID_PARAMETER) {
    return Error::kNoLocks;
  }
  return ErrorOfWindows(error);
}

void Close(Handle handle) {
  if (handle.open()) ::CloseHandle(Native(handle));
}

namespace {

// All of an open file's bytes.
Error ReadAll(HANDLE native, std::string& bytes) {
  std::int64_t size = 0;
  Error error = Size(HandleOf(native), size);
  if (error != Error::kOk) return error;
  bytes.assign(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  error = Read(HandleOf(native), 0, bytes.data(), bytes.size(), done);
  bytes.resize(done);
  return error;
}

// `bytes` over the start of the file, then the file cut to their length:
// the file is never emptied or cut short on the way, so a reader meets
// old and new bytes, each at its place, and never fewer than the shorter
// of the two.
Error WriteOver(HANDLE native, const std::string& bytes, std::int64_t old) {
  Error error = Write(HandleOf(native), 0, bytes.data(), bytes.size());
  auto length = static_cast<std::int64_t>(bytes.size());
  if (error == Error::kOk && length < old) error = SetLength(native, length);
  if (error == Error::kOk) error = Flush(HandleOf(native));
  return error;
}

// The bytes of `from` written into `to` in place, for a `to` that another
// program holds open. `from` is read and removed first; when writing `to`
// fails, its old bytes are written back.
Error CopyInPlace(const std::string& from, const std::string& to) {
  HANDLE source;
  Error error = CreateWithRetry(from, GENERIC_READ, OPEN_EXISTING, source);
  if (error != Error::kOk) return error;
  std::string bytes;
  error = ReadAll(source, bytes);
  ::CloseHandle(source);
  if (error != Error::kOk) return error;
  HANDLE target;
  error =
      CreateWithRetry(to, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, target);
  if (error != Error::kOk) return error;
  std::string old;
  error = ReadAll(target, old);
  if (error == Error::kOk && !::DeleteFileW(WidePath(from).c_str()))
    error = LastError();
  if (error == Error::kOk) {
    error = WriteOver(target, bytes, static_cast<std::int64_t>(old.size()));
    // Given back whole; a failure of that too leaves `to` no shorter than
    // it was (see Rename).
    if (error != Error::kOk)
      WriteOver(target, old, static_cast<std::int64_t>(bytes.size()));
  }
  ::CloseHandle(target);
  return error;
}

}  // namespace

Error Rename(const std::string& from, const std::string& to) {
  if (Error e = Injected(Operation::kRename); e != Error::kOk) return e;
  std::wstring wide_from = WidePath(from);
  std::wstring wide_to = WidePath(to);
  // A reader that holds the old file open without sharing its deletion
  // keeps it from being replaced. A caller reading a bulletin lets go of it
  // soon, so it is waited for, with ever longer pauses; only a reader that
  // holds it all that time gets the new bytes written into the old file.
  unsigned long waited = 0;
  unsigned long pause = kRenameFirstPause;
  for (;;) {
    if (::MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return Error::kOk;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
      // A read-only file or a refused directory stays refused; otherwise
      // the old file is open in another program.
      DWORD attributes = ::GetFileAttributesW(wide_to.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES ||
          (attributes & FILE_ATTRIBUTE_READONLY)) {
        return Error::kAccessDenied;
      }
      error = ERROR_SHARING_VIOLATION;
    }
    if (!HeldByAnother(error)) return ErrorOfWindows(error);
    if (waited >= kRenameWaitMilliseconds) return CopyInPlace(from, to);
    ::Sleep(pause);
    waited += pause;
    pause = std::min(pause * 2, kRenameLongestPause);
  }
}

Error Remove(const std::string& path) {
  if (Error e = Injected(Operation::kRemove); e != Error::kOk) return e;
  return ::DeleteFileW(WidePath(path).c_str()) ? Error::kOk : LastError();
}

Error FlushDirectory(const std::string&) {
  // MoveFileExW wrote the directory entry through before it returned.
  if (Error e = Injected(Operation::kFlush); e != Error::kOk) return e;
  // The test plan may still give this flush of nothing a system error.
  return ErrorOfWindows(static_cast<unsigned long>(InjectedAfterCall()));
}

}  // namespace kestrel::fs
