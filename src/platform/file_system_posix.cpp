// The file system seam on POSIX systems: descriptors, pread/pwrite, fsync,
// whole-file fcntl locks and rename(2).
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/fault_plan.h"
#include "platform/file_system.h"
#include "platform/posix.h"

namespace kestrel::fs {

Error ErrorOfErrno(int error) {
  switch (error) {
    case 0:
      return Error::kOk;
    case ENOENT:
      return Error::kNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return Error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return Error::kAccessDenied;
    case EISDIR:
      return Error::kIsDirectory;
    case ETXTBSY:
      return Error::kBusy;
    case EEXIST:
      return Error::kExists;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return Error::kDiskFull;
    case EBADF:
      return Error::kBadHandle;
    case ENOLCK:
      return Error::kNoLocks;
    default:
      return Error::kIoError;
  }
}

namespace {

Error LastError() { return ErrorOfErrno(errno); }

int FdOf(Handle handle) { return static_cast<int>(handle.value); }

Handle HandleOf(int fd) { return Handle{fd}; }

// The result of a system call that gives -1 and sets errno when it fails,
// as the test plan may replace it once the call is made.
template <typename Result>
Result AfterCall(Result result) {
  if (int error = InjectedAfterCall(); error != 0) {
    errno = error;
    return -1;
  }
  return result;
}

}  // namespace

Error Look(const std::string& path, Links links, Entry& entry) {
  if (Error e = Injected(Operation::kLook); e != Error::kOk) return e;
  entry = Entry();
  struct stat st;
  int rc = links == Links::kFollow ? ::stat(path.c_str(), &st)
                                   : ::lstat(path.c_str(), &st);
  if (rc != 0) {
    Error error = LastError();
    return error == Error::kNotFound || error == Error::kPathNotFound
               ? Error::kOk
               : error;
  }
  if (S_ISREG(st.st_mode)) {
    entry.kind = Kind::kFile;
  } else if (S_ISDIR(st.st_mode)) {
    entry.kind = Kind::kDirectory;
  } else if (S_ISLNK(st.st_mode)) {
    entry.kind = Kind::kLink;
  } else {
    entry.kind = Kind::kOther;
  }
  entry.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
  entry.size = static_cast<std::int64_t>(st.st_size);
  // Asked once a run: the run never changes its ids.
  static const uid_t user = ::geteuid();
  entry.ownWritable = entry.kind == Kind::kFile && st.st_uid == user &&
                      (st.st_mode & S_IWUSR) != 0 && (st.st_mode & 0111) == 0;
  return Error::kOk;
}

Error ListDirectory(const std::string& path, std::vector<std::string>& names) {
  if (Error e = Injected(Operation::kList); e != Error::kOk) return e;
  names.clear();
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return LastError();
  for (;;) {
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  Error error = LastError();
  ::closedir(dir);
  return error;
}

Error ReadLink(const std::string& path, std::string& target) {
  if (Error e = Injected(Operation::kLook); e != Error::kOk) return e;
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return LastError();
    if (static_cast<size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(n));
      return Error::kOk;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool IsExecutableFile(const std::string& path) {
  if (Injected(Operation::kLook) != Error::kOk) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

bool MayAccess(const std::string& path, Access access) {
  if (Injected(Operation::kLook) != Error::kOk) return false;
  int mode = access == Access::kRead    ? R_OK
             : access == Access::kWrite ? W_OK
                                        : R_OK | W_OK;
  struct stat st;
  // Files are created in a directory that may be written and searched.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) mode |= X_OK;
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

namespace {

Error OpenFd(const std::string& path, int flags, Handle& handle) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LastError();
  handle = HandleOf(fd);
  return Error::kOk;
}

}  // namespace

Error Open(const std::string& path, Access access, Creation creation,
           Handle& handle) {
  if (Error e = Injected(Operation::kOpen); e != Error::kOk) return e;
  int flags = access == Access::kRead    ? O_RDONLY
              : access == Access::kWrite ? O_WRONLY
                                         : O_RDWR;
  if (creation != Creation::kExisting) flags |= O_CREAT;
  if (creation == Creation::kTruncate) flags |= O_TRUNC;
  Error error = OpenFd(path, flags, handle);
  if (error != Error::kOk || access != Access::kRead) return error;
  // POSIX opens a directory for reading, and what its reads then give
  // depends on the file system (a failure, or on tmpfs a length below one
  // record): it is refused as an open to write it is (EISDIR), and as
  // Windows refuses it.
  struct stat st;
  if (::fstat(FdOf(handle), &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FdOf(handle));
    handle = Handle();
    return Error::kIsDirectory;
  }
  return Error::kOk;
}

namespace {

// A 64-bit number no other run can guess: from the system's random source,
// or from the clock where it has none.
std::uint64_t RandomSeed() {
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == sizeof seed)
    return seed;
  timespec now = {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000007u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

// The next of a sequence of well-mixed 64-bit numbers (splitmix64).
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// Appends `value` in decimal.
void AppendNumber(std::string& out, unsigned long long value) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// Appends `value` in eight hexadecimal digits.
void AppendHex(std::string& out, std::uint32_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = 28; shift >= 0; shift -= 4)
    out += kHex[(value >> shift) & 0xF];
}

}  // namespace

Error CheckWritable(const std::string& path, const Entry& entry) {
  if (Error e = Injected(Operation::kOpen); e != Error::kOk) return e;
  // A program file may be running, which only an open finds out (ETXTBSY).
  if (entry.permissions & 0111) {
    Handle probe;
    Error error = OpenFd(path, O_WRONLY, probe);
    if (error == Error::kOk) ::close(FdOf(probe));
    return error;
  }
  // The owner's write bit decides for the owner (a read-only file system
  // refuses the new file beside it with the same error).
  if (entry.ownWritable) return Error::kOk;
  // The effective ids, as an open uses them.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0
             ? Error::kOk
             : LastError();
}

Error CreateTemporary(const std::string& directory, const std::string& name,
                      Handle& handle, std::string& path) {
  if (Error e = Injected(Operation::kOpen); e != Error::kOk) return e;
  // The process id tells runs on this machine apart, the random part runs
  // of other machines sharing the directory; an existing name (left by a
  // killed run) is passed over.
  static std::uint64_t random = RandomSeed();
  static unsigned long counter = 0;
  // Asked once a run: the run never forks.
  static const long pid = static_cast<long>(::getpid());
  Error error = Error::kExists;
  for (int attempt = 0; attempt < 100 && error == Error::kExists; ++attempt) {
    // The name's first 64 bytes keep the temporary within the system's
    // longest name however long the file's own name is:
    // ".NAME.PID-COUNTERRRRRRRR.tmp".
    path.clear();
    path.reserve(directory.size() + 64 + 48);
    path += directory;
    path += '.';
    path.append(name, 0, 64);
    path += '.';
    AppendNumber(path, static_cast<unsigned long long>(pid));
    path += '-';
    AppendNumber(path, ++counter);
    AppendHex(path, static_cast<std::uint32_t>(NextRandom(random)));
    path += ".tmp";
    error = OpenFd(path, O_WRONLY | O_CREAT | O_EXCL, handle);
  }
  return error;
}

Error Read(Handle handle, std::int64_t offset, void* buffer, std::size_t size,
           std::size_t& done) {
  done = 0;
  if (Error e = Injected(Operation::kRead); e != Error::kOk) return e;
  auto* bytes = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = AfterCall(
        ::pread(FdOf(handle), bytes + done, size - done,
                static_cast<off_t>(offset) + static_cast<off_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) break;  // end of file
    done += static_cast<size_t>(n);
  }
  return Error::kOk;
}

Error Write(Handle handle, std::int64_t offset, const void* buffer,
            std::size_t size) {
  if (Error e = Injected(Operation::kWrite); e != Error::kOk) return e;
#ifdef KESTREL_TEST_SLOW_WRITES
  // A test build, never shipped: each write waits a moment, as on a slow
  // network drive, so that runs meet between reading and writing a file.
  ::usleep(2000);
#endif
  size_t done = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t n = AfterCall(
        ::pwrite(FdOf(handle), bytes + done, size - done,
                 static_cast<off_t>(offset) + static_cast<off_t>(done)));
    // A pipe or terminal has no offsets: write in order.
    if (n < 0 && errno == ESPIPE)
      n = ::write(FdOf(handle), bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) return Error::kDiskFull;
    done += static_cast<size_t>(n);
  }
  return Error::kOk;
}

namespace {

Error Sync(int fd) {
  int rc;
  do {
    rc = AfterCall(::fsync(fd));
  } while (rc < 0 && errno == EINTR);
  // Character devices and pipes (a graph sent to /dev/null) cannot sync.
  if (rc < 0 && (errno == EINVAL || errno == EROFS)) rc = 0;
  return rc == 0 ? Error::kOk : LastError();
}

}  // namespace

Error Flush(Handle handle) {
  if (Error e = Injected(Operation::kFlush); e != Error::kOk) return e;
  return Sync(FdOf(handle));
}

Error Truncate(Handle handle, std::int64_t length) {
  if (Error e = Injected(Operation::kWrite); e != Error::kOk) return e;
  int rc;
  do {
    rc = ::ftruncate(FdOf(handle), static_cast<off_t>(length));
  } while (rc < 0 && errno == EINTR);
  return rc == 0 ? Error::kOk : LastError();
}

Error Size(Handle handle, std::int64_t& size) {
  if (Error e = Injected(Operation::kLook); e != Error::kOk) return e;
  struct stat st;
  if (::fstat(FdOf(handle), &st) != 0) return LastError();
  size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  return Error::kOk;
}

Error SetPermissions(Handle handle, std::uint32_t permissions) {
  if (Error e = Injected(Operation::kWrite); e != Error::kOk) return e;
  if (::fchmod(FdOf(handle), static_cast<mode_t>(permissions)) != 0) {
    return LastError();
  }
  return Error::kOk;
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
  // The whole file, however far it grows: a byte-range lock of another
  // platform's Kestrel beyond the data lies inside it too.
  struct flock lock = {};
  lock.l_type =
      static_cast<short>(mode == LockMode::kExclusive ? F_WRLCK : F_RDLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  int rc;
  do {
    rc = AfterCall(::fcntl(FdOf(handle), F_SETLKW, &lock));
  } while (rc < 0 && errno == EINTR);
  return rc == 0 ? Error::kOk : LastError();
}

void Close(Handle handle) {
  if (handle.open()) ::close(FdOf(handle));
}

Error Rename(const std::string& from, const std::string& to) {
  if (Error e = Injected(Operation::kRename); e != Error::kOk) return e;
  return ::rename(from.c_str(), to.c_str()) == 0 ? Error::kOk : LastError();
}

Error Remove(const std::string& path) {
  if (Error e = Injected(Operation::kRemove); e != Error::kOk) return e;
  return ::unlink(path.c_str()) == 0 ? Error::kOk : LastError();
}

Error FlushDirectory(const std::string& path) {
  if (Error e = Injected(Operation::kFlush); e != Error::kOk) return e;
  Handle dir;
  Error error = OpenFd(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY, dir);
  if (error != Error::kOk) return error;
  error = Sync(FdOf(dir));
  ::close(FdOf(dir));
  return error;
}

}  // namespace kestrel::fs
