#include "textio/recordfile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "platform/file_info.h"
#include "platform/file_system.h"
#include "textio/path.h"
#include "textio/text.h"

namespace kestrel {

int64_t RecordNumberOf(double number, const std::string& path) {
  int64_t k = RoundHalfEven(number);
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path);
  return k;
}

namespace {

bool RefusedAccess(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

RecordFile::RecordFile(const std::string& path, size_t record_length,
                       Access access)
    : path_(path), record_length_(record_length) {
  RequireFileName(path);
  std::string real = ResolvePath(NormalizeSeparators(path));
  const bool existed = fs::Inspect(real).kind != fs::Kind::kMissing;
  if (access == Access::kReadOnly) {
    fd_ = fs::Open(real, O_RDONLY | O_CREAT);
  } else {
    // A file the system refuses for reading and writing is opened for
    // writing only, and failing that for reading only. What the refused
    // open was denied then fails with the refusal's own message.
    fd_ = fs::Open(real, O_RDWR | O_CREAT);
    writable_ = true;
    if (fd_ < 0 && RefusedAccess(errno)) {
      refusal_ = errno;
      fd_ = fs::Open(real, O_WRONLY | O_CREAT);
      readable_ = false;
    }
    if (fd_ < 0 && RefusedAccess(errno)) {
      refusal_ = errno;
      fd_ = fs::Open(real, O_RDONLY | O_CREAT);
      readable_ = true;
      writable_ = false;
    }
  }
  if (fd_ < 0) FailFileOperation(errno, path_);
  created_ = !existed;
  real_path_ = real;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) fs::Close(fd_);
}

void RecordFile::ReadAt(off_t offset, void* buffer, size_t size) {
  if (fd_ < 0) Fatal(kBadFileName, path_);
  if (!readable_ && refusal_ != 0) FailFileOperation(refusal_, path_);
  ssize_t n = fs::PRead(fd_, buffer, size, offset);
  if (n < 0) FailFileOperation(errno, path_);
  // Bytes at or beyond the end of the file read as zero.
  std::memset(static_cast<char*>(buffer) + n, 0, size - static_cast<size_t>(n));
}

void RecordFile::WriteAt(off_t offset, const void* buffer, size_t size) {
  if (fd_ < 0) Fatal(kBadFileName, path_);
  if (!writable_ && refusal_ != 0) FailFileOperation(refusal_, path_);
  written_ = true;
  if (fs::PWrite(fd_, buffer, size, offset) < 0) FailFileOperation(errno, path_);
}

void RecordFile::Read(int64_t k, void* buffer, size_t size) {
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path_);
  ReadAt(static_cast<off_t>(k - 1) * static_cast<off_t>(record_length_), buffer,
         size);
}

void RecordFile::Write(int64_t k, const void* buffer, size_t size) {
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path_);
  WriteAt(static_cast<off_t>(k - 1) * static_cast<off_t>(record_length_), buffer,
          size);
}

int64_t RecordFile::Size() {
  off_t size = fs::Size(fd_);
  if (size < 0) FailFileOperation(errno, path_);
  return size;
}

void RecordFile::Lock() {
  // A file system without lock support (ENOLCK) is used unlocked.
  if (fs::LockWhole(fd_, writable_) != 0 && errno != ENOLCK) {
    FailFileOperation(errno, path_);
  }
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (written_ && fs::Flush(fd) != 0) {
    int error = errno;
    fs::Close(fd);
    FailFileOperation(error, path_);
  }
  fs::Close(fd);
}

}  // namespace kestrel
