/*
 * Maps record numbers to byte offsets in one open file and turns a failed file operation into a
 * fatal error that names the path. The constructor settles what the handle permits and leaves it
 * in readable_, writable_, refusal_ and missing_, which the later calls consult. Read and Write
 * check the number and hand the work to ReadAt and WriteAt. WriteAt sets written_, and Flush and
 * Close flush only when it is set.
 */
#include "textio/recordfile.h"

#include <cstring>
#include <utility>

#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/text.h"

namespace kestrel {

// The range is tested after rounding: 0.5 becomes 0 and is refused, 1.5 becomes 2. NaN rounds to 0
// and so is refused too.
int64_t RecordNumberOf(double number, const std::string& path) {
  int64_t k = RoundHalfEven(number);
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path);
  return k;
}

RecordFile::RecordFile(const std::string& path, size_t record_length,
                       Access access, Missing missing)
    : path_(path), recordLength_(record_length) {
  RequireFileName(path);
  const std::string real = NormalizeSeparators(path);
  const fs::Creation creation = missing == Missing::kCreate
                                    ? fs::Creation::kCreate
                                    : fs::Creation::kExisting;
  auto open_as = [&](fs::Access mode) {
    return OpenOnDisk(real, mode, creation, handle_, path_, &created_);
  };
  fs::Error error;
  if (access == Access::kReadOnly) {
    error = open_as(fs::Access::kRead);
  } else {
    // A file the system refuses for reading and writing is opened for
    // writing only, and failing that for reading only. What the refused
    // open was denied then fails with the refusal's own message.
    error = open_as(fs::Access::kReadWrite);
    writable_ = true;
    if (error == fs::Error::kAccessDenied) {
      // The first refusal is kept because the retries below overwrite `error`; ReadAt and WriteAt
      // report it later.
      refusal_ = error;
      error = open_as(fs::Access::kWrite);
      readable_ = false;
    }
    if (error == fs::Error::kAccessDenied) {
      error = open_as(fs::Access::kRead);
      readable_ = true;
      writable_ = false;
    }
  }
  if (error == fs::Error::kNotFound && missing == Missing::kReadEmpty) {
    missing_ = true;
    readable_ = true;
    writable_ = false;
    // With no refusal on record and no open handle, a later write ends at WriteAt's first test.
    refusal_ = fs::Error::kOk;
    return;
  }
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
}

RecordFile::~RecordFile() { fs::Close(handle_); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : path_(std::move(other.path_)),
      recordLength_(other.recordLength_),
      handle_(other.handle_),
      readable_(other.readable_),
      writable_(other.writable_),
      written_(other.written_),
      created_(other.created_),
      missing_(other.missing_),
      refusal_(other.refusal_) {
  // Without this reset both destructors would close the same file.
  other.handle_ = fs::Handle();
  other.written_ = false;
}

void RecordFile::ReadAt(int64_t offset, void* buffer, size_t size) const {
  if (missing_) {  // reads as an empty file
    std::memset(buffer, 0, size);
    return;
  }
  // Tested after missing_, since a file read as empty has no open handle either. A closed or
  // moved-from object ends here.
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
  // After a kReadOnly open refusal_ is kOk, so the write is tried and the system's own error is
  // reported.
  if (!writable_ && refusal_ != fs::Error::kOk)
    FailFileOperation(refusal_, path_);
  // Set before the write, so that one failing partway still counts as something to flush.
  written_ = true;
  fs::Error error = fs::Write(handle_, offset, buffer, size);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
}

void RecordFile::Read(int64_t k, void* buffer, size_t size) const {
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path_);
  // With 128-byte records, record 3 begins at (3 - 1) * 128 = 256. `size` is not compared with the
  // record length; a larger one reaches into the next record.
  ReadAt((k - 1) * static_cast<int64_t>(recordLength_), buffer, size);
}

void RecordFile::Write(int64_t k, const void* buffer, size_t size) {
  if (k < 1 || k > kMaxRecordNumber) Fatal(kBadRecordNumber, path_);
  WriteAt((k - 1) * static_cast<int64_t>(recordLength_), buffer, size);
}

int64_t RecordFile::Size() const {
  if (missing_) return 0;
  int64_t size = 0;
  fs::Error error = fs::Size(handle_, size);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
  return size;
}

void RecordFile::Lock() {
  if (missing_) return;
  // A file system without locks is used unlocked.
  fs::Error error = fs::LockForRuns(
      handle_, writable_ ? fs::LockMode::kExclusive : fs::LockMode::kShared);
  if (error != fs::Error::kOk && error != fs::Error::kNoLocks) {
    FailFileOperation(error, path_);
  }
}

void RecordFile::Flush() {
  if (!handle_.open() || !written_) return;
  fs::Error error = fs::Flush(handle_);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
  written_ = false;
}

void RecordFile::Close() {
  if (!handle_.open()) return;
  fs::Handle handle = handle_;
  // Cleared before the flush can fail, so the destructor or a second Close finds nothing left to
  // close.
  handle_ = fs::Handle();
  fs::Error error = written_ ? fs::Flush(handle) : fs::Error::kOk;
  fs::Close(handle);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
}

}  // namespace kestrel
