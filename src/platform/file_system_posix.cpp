#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrel::fs {

namespace {

struct FaultPlan {
  Operation kind = Operation::kAny;
  long failAt = 0;
  long times = 0;  // failures left from failAt on
  int error = 0;
  long counts[5] = {0, 0, 0, 0, 0};
};

FaultPlan& Plan() {
  static FaultPlan plan;
  return plan;
}

// Counts one operation; true when the test plan makes it fail (errno set).
bool Injected(Operation kind) {
  FaultPlan& plan = Plan();
  ++plan.counts[static_cast<int>(Operation::kAny)];
  ++plan.counts[static_cast<int>(kind)];
  if (plan.failAt == 0) return false;
  if (plan.counts[static_cast<int>(plan.kind)] != plan.failAt) return false;
  if (plan.kind != Operation::kAny && plan.kind != kind) return false;
  // The next operation of the kind fails too while failures are left.
  plan.failAt = --plan.times > 0 ? plan.failAt + 1 : 0;
  errno = plan.error;
  return true;
}

}  // namespace

void TEST_FailNth(Operation kind, long n, int error, long times) {
  TEST_ResetFaults();
  Plan().kind = kind;
  Plan().failAt = n;
  Plan().times = times;
  Plan().error = error;
}

void TEST_ResetFaults() { Plan() = FaultPlan(); }

long TEST_OperationCount(Operation kind) {
  return Plan().counts[static_cast<int>(kind)];
}

int Open(const std::string& path, int flags, mode_t mode) {
  if (Injected(Operation::kOpen)) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t PRead(int fd, void* buffer, size_t size, off_t offset) {
  if (Injected(Operation::kRead)) return -1;
  size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = ::pread(fd, bytes + done, size - done,
                        offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;  // end of file
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t PWrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (Injected(Operation::kWrite)) return -1;
  size_t done = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t n = ::pwrite(fd, bytes + done, size - done,
                         offset + static_cast<off_t>(done));
    // A pipe or terminal has no offsets: write in order.
    if (n < 0 && errno == ESPIPE) n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) {
      errno = ENOSPC;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int Flush(int fd) {
  if (Injected(Operation::kFlush)) return -1;
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc < 0 && errno == EINTR);
  // Character devices and pipes (a graph sent to /dev/null) cannot sync.
  if (rc < 0 && (errno == EINVAL || errno == EROFS)) rc = 0;
  return rc;
}

int Truncate(int fd, off_t length) {
  if (Injected(Operation::kWrite)) return -1;
  int rc;
  do {
    rc = ::ftruncate(fd, length);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

int Close(int fd) { return ::close(fd); }

off_t Size(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return S_ISREG(st.st_mode) ? st.st_size : 0;
}

int LockWhole(int fd, bool write) {
  struct flock lock = {};
  lock.l_type = static_cast<short>(write ? F_WRLCK : F_RDLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  int rc;
  do {
    rc = ::fcntl(fd, F_SETLKW, &lock);
  } while (rc < 0 && errno == EINTR);
  return rc;
}

}  // namespace kestrel::fs
