// Record files: files of fixed-length records numbered from 1, record k at
// byte offset (k - 1) * L. Bytes at or beyond the end of the file read as
// zero; a write beyond the end extends the file, zeros in between. A missing
// file is created empty by every open, the read-only one included, unless
// the open is told to read it as empty.
#ifndef KESTREL_TEXTIO_RECORDFILE_H_
#define KESTREL_TEXTIO_RECORDFILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace kestrel {

// The largest record number a record file takes.
inline constexpr int64_t kMaxRecordNumber = 2147483647;

// The nearest whole record number of a number (halves to even); below 1 or
// above kMaxRecordNumber is the fatal error "Bad record number".
int64_t RecordNumberOf(double number, const std::string& path);

class RecordFile {
 public:
  enum class Access {
    kReadWrite,  // read and write; a refused open falls back to write only,
                 // then to read only
    kReadOnly,
  };
  // What the open does with a missing file.
  enum class Missing {
    kCreate,     // creates it empty
    kReadEmpty,  // leaves it missing: it reads as an empty file (no bytes,
                 // zeros for every record); a write is "Bad file name or
                 // number"
  };

  // Opens `path` (separators normalised, case-insensitive match) with
  // records of `record_length` bytes, creating a missing file. Errors are
  // fatal: "Bad file name or number" for an empty name, "Path not found",
  // "Path/File access error", "Disk full". A read-and-write open that fell
  // back to reading only fails its first write, and one that fell back to
  // writing only its first read, with the refused open's message.
  RecordFile(const std::string& path, size_t record_length, Access access,
             Missing missing = Missing::kCreate);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // The moved-from object holds no file.
  RecordFile(RecordFile&& other) noexcept;

  // Reads `size` bytes of record k (1-based) into buffer, zeros past the
  // end of the file. A k below 1 is "Bad record number".
  void Read(int64_t k, void* buffer, size_t size) const;
  // Writes exactly `size` bytes at the start of record k; the rest of the
  // record is not touched.
  void Write(int64_t k, const void* buffer, size_t size);
  // Byte-level forms of the two, at any offset.
  void ReadAt(int64_t offset, void* buffer, size_t size) const;
  void WriteAt(int64_t offset, const void* buffer, size_t size);

  // The file's length in bytes.
  int64_t Size() const;
  // Holds an advisory whole-file lock until the file is closed.
  void Lock();
  // Flushes what was written so far to disk and keeps the file open (and
  // locked); errors are fatal.
  void Flush();
  // Flushes what was written to disk and closes; errors are fatal. The
  // destructor closes without reporting.
  void Close();

  const std::string& path() const { return path_; }
  size_t record_length() const { return recordLength_; }
  // True when the file was missing and this open created it empty.
  bool created() const { return created_; }
  // True when the file was missing and an open of kReadEmpty left it so.
  bool missing() const { return missing_; }

 private:
  std::string path_;  // as formed, for messages
  size_t recordLength_;
  fs::Handle handle_;
  bool readable_ = true;
  bool writable_ = false;
  bool written_ = false;
  bool created_ = false;
  bool missing_ = false;
  fs::Error refusal_ = fs::Error::kOk;  // of a refused read-and-write open
};

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_RECORDFILE_H_
