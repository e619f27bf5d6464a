// The file layer's contact with the operating system: every open, read,
// write and flush of a run goes through these few calls, so that a test can
// make the n-th of them fail with a chosen errno.
#ifndef KESTREL_PLATFORM_FILE_SYSTEM_H_
#define KESTREL_PLATFORM_FILE_SYSTEM_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace kestrel::fs {

// Each call behaves as its POSIX namesake (-1 and errno on failure) and
// retries on EINTR; PRead and PWrite transfer everything they can.
int Open(const std::string& path, int flags, mode_t mode = 0666);
ssize_t PRead(int fd, void* buffer, size_t size, off_t offset);
ssize_t PWrite(int fd, const void* buffer, size_t size, off_t offset);
int Flush(int fd);  // fsync
int Truncate(int fd, off_t length);
int Close(int fd);
// The file's size in bytes, or -1 and errno.
off_t Size(int fd);
// Waits for an advisory whole-file lock (fcntl): a write lock when `write`,
// otherwise a read lock. It coordinates Kestrel runs of different nodes.
int LockWhole(int fd, bool write);

enum class Operation { kAny, kOpen, kRead, kWrite, kFlush };

// Test hooks. The n-th operation of the given kind counted from the last
// TEST_ResetFaults (1 is the first) fails with `error`, and so do the
// `times` - 1 operations of that kind after it; n = 0 fails none.
void TEST_FailNth(Operation kind, long n, int error, long times = 1);
void TEST_ResetFaults();
// How many operations of the kind have been done since the last reset.
long TEST_OperationCount(Operation kind);

}  // namespace kestrel::fs

#endif  // KESTREL_PLATFORM_FILE_SYSTEM_H_
