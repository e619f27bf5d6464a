#include "textio/recordfile.h"

#include <cstring>

#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/text.h"

namespace kestrel {

int64_t RecordNumberOf(double number, const std::string& path) {
  int64_t k = RoundHalfEven(number);
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path);
  return k;
}

RecordFile::RecordFile(const std::string& path, size_t record_length,
                       Access access)
    : path_(path), recordLength_(record_length) {
  RequireFileName(path);
  std::string real = ResolvePath(NormalizeSeparators(path), path_);
  // Whether the open creates the file, for the warning of a file that a
  // working board always has.
  fs::Entry entry;
  fs::Error error = fs::Look(real, fs::Links::kFollow, entry);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
  const bool missing = entry.kind == fs::Kind::kMissing;
  if (access == Access::kReadOnly) {
    error = fs::Open(real, fs::Access::kRead, fs::Creation::kCreate, handle_);
  } else {
    // A file the system refuses for reading and writing is opened for
    // writing only, and failing that for reading only. What the refused
    // open was denied then fails with the refusal's own message.
    error = fs::Open(real, fs::Access::kReadWrite, fs::Creation::kCreate, handle_);
    writable_ = true;
    if (error == fs::Error::kAccessDenied) {
      refusal_ = error;
      error = fs::Open(real, fs::Access::kWrite, fs::Creation::kCreate, handle_);
      readable_ = false;
    }
    if (error == fs::Error::kAccessDenied) {
      error = fs::Open(real, fs::Access::kRead, fs::Creation::kCreate, handle_);
      readable_ = true;
      writable_ = false;
    }
  }
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
  created_ = missing;
  realPath_ = real;
}

RecordFile::~RecordFile() { fs::Close(handle_); }

void RecordFile::ReadAt(int64_t offset, void* buffer, size_t size) {
  if (!handle_.open()) Fatal(kBadFileName, path_);
  if (!readable_) FailFileOperation(refusal_, path_);
  size_t n = 0;
  fs::Error error = fs::Read(handle_, offset, buffer, size, n);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
  // Bytes at or beyond the end of the file read as zero.
  std::memset(static_cast<char*>(buffer) + n, 0, size - n);
}

void RecordFile::WriteAt(int64_t offset, const void* buffer, size_t size) {
  if (!handle_.open()) Fatal(kBadFileName, path_);
  if (!writable_ && refusal_ != fs::Error::kOk) FailFileOperation(refusal_, path_);
  written_ = true;
  fs::Error error = fs::Write(handle_, offset, buffer, size);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
}

void RecordFile::Read(int64_t k, void* buffer, size_t size) {
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path_);
  ReadAt((k - 1) * static_cast<int64_t>(recordLength_), buffer, size);
}

void RecordFile::Write(int64_t k, const void* buffer, size_t size) {
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path_);
  WriteAt((k - 1) * static_cast<int64_t>(recordLength_), buffer, size);
}

int64_t RecordFile::Size() {
  int64_t size = 0;
  fs::Error error = fs::Size(handle_, size);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
  return size;
}

void RecordFile::Lock() {
  // A file system without locks is used unlocked.
  fs::Error error = fs::LockForRuns(
      handle_, writable_ ? fs::LockMode::kExclusive : fs::LockMode::kShared);
  if (error != fs::Error::kOk && error != fs::Error::kNoLocks) {
    FailFileOperation(error, path_);
  }
}

void RecordFile::Close() {
  if (!handle_.open()) return;
  fs::Handle handle = handle_;
  handle_ = fs::Handle();
  fs::Error error = written_ ? fs::Flush(handle) : fs::Error::kOk;
  fs::Close(handle);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
}

}  // namespace kestrel
