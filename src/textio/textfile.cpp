#include "textio/textfile.h"

#include <algorithm>

#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/text_encoding.h"

namespace kestrel {

std::vector<std::string> SplitTextLines(std::string_view content) {
  std::vector<std::string> lines;
  ForEachTextLine(content,
                  [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

namespace {

bool DirectoryExists(const std::string& path, const std::string& concern) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  fs::Entry entry;
  fs::Error error = fs::Look(dir, fs::Links::kFollow, entry);
  if (error != fs::Error::kOk) FailFileOperation(error, concern);
  return entry.kind == fs::Kind::kDirectory;
}

}  // namespace

std::string ReadTextBytes(const std::string& path) {
  RequireFileName(path);
  const std::string real = NormalizeSeparators(path);
  fs::Handle handle;
  fs::Error error = OpenOnDisk(real, fs::Access::kRead, fs::Creation::kExisting,
                               handle, path);
  if (error != fs::Error::kOk) {
    if (error == fs::Error::kNotFound && DirectoryExists(real, path)) {
      Fatal(kFileNotFound, path);
    }
    FailFileOperation(error, path);
  }
  // Read in pieces of 4 KiB (a kestrel.cfg is mostly one), and judged in
  // chunks of 64 KiB: nothing after the chunk that holds the first Ctrl-Z
  // is read; a short read is the end of the file. In UTF-16 a byte 26 may
  // be half of another character: read whole.
  std::string content;
  char piece[4096];
  for (;;) {
    size_t n = 0;
    error = fs::Read(handle, static_cast<int64_t>(content.size()), piece,
                     sizeof piece, n);
    if (error != fs::Error::kOk) {
      fs::Close(handle);
      FailFileOperation(error, path);
    }
    content.append(piece, n);
    if (n < sizeof piece) break;
    if (content.size() % kWriteOutSize == 0 &&
        EncodingOfText(content) != TextEncoding::kUtf16LittleEndian &&
        EncodingOfText(content) != TextEncoding::kUtf16BigEndian &&
        content.find('\x1A', content.size() - kWriteOutSize) !=
            std::string::npos) {
      break;
    }
  }
  fs::Close(handle);
  return content;
}

std::vector<std::string> ReadTextFile(const std::string& path) {
  return SplitTextLines(ReadTextBytes(path));
}

void ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  TextFile file(path, TextFile::Mode::kReplace);
  file.Print(bytes);
  file.Close();
}

TextFile::TextFile(const std::string& path, Mode mode)
    : path_(path), mode_(mode) {
  RequireFileName(path);
  std::string real = NormalizeSeparators(path);
  fs::Error error;
  if (mode != Mode::kAppend) {
    fs::Entry entry;
    real = ResolvePath(real, path_, &entry);
    OpenForWriting(real, entry);
    return;
  }
  error = OpenOnDisk(real, fs::Access::kReadWrite, fs::Creation::kCreate,
                     handle_, path_);
  if (error == fs::Error::kAccessDenied) {
    error = OpenOnDisk(real, fs::Access::kWrite, fs::Creation::kCreate, handle_,
                       path_);
  }
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
  // Runs of several nodes append one after the other. A failure from here
  // on closes the file: the destructor of an unfinished object never runs.
  error = fs::LockForRuns(handle_, fs::LockMode::kExclusive);
  if (error != fs::Error::kOk && error != fs::Error::kNoLocks) Fail(error);
  FindStart();
}

TextFile::TextFile(const std::string& path, const std::string& real,
                   const fs::Entry& entry)
    : path_(path), mode_(Mode::kReplace) {
  RequireFileName(path);
  OpenForWriting(real, entry);
}

// Output and replacement of the file `real`, whose lookup gave `entry`.
void TextFile::OpenForWriting(const std::string& real, const fs::Entry& entry) {
  if (mode_ == Mode::kReplace) {
    if (replacement_.Begin(real, entry, path_, handle_)) return;
    mode_ = Mode::kOutput;  // no regular file: written in place
  }
  fs::Error error =
      fs::Open(real, fs::Access::kWrite, fs::Creation::kTruncate, handle_);
  if (error != fs::Error::kOk) FailFileOperation(error, path_);
}

void TextFile::FindStart() {
  int64_t size = 0;
  fs::Error error = fs::Size(handle_, size);
  if (error != fs::Error::kOk) Fail(error);
  start_ = size;
  length_ = size;
  // Writing starts at the first Ctrl-Z among the last 128 bytes.
  size_t tail_size = static_cast<size_t>(std::min<int64_t>(size, 128));
  if (tail_size == 0) return;
  char tail[128];
  size_t n = 0;
  error = fs::Read(handle_, size - static_cast<int64_t>(tail_size), tail,
                   tail_size, n);
  if (error == fs::Error::kBadHandle) return;  // opened for writing only
  if (error != fs::Error::kOk) Fail(error);
  for (size_t i = 0; i < n; ++i) {
    if (tail[i] == '\x1A') {
      start_ = size - static_cast<int64_t>(tail_size) + static_cast<int64_t>(i);
      break;
    }
  }
}

TextFile::~TextFile() { Discard(); }

// Closes the file; a new file that has not taken the old one's place is
// removed, so the old file stays as it was.
void TextFile::Discard() {
  fs::Close(handle_);
  handle_ = fs::Handle();
  replacement_.Abandon();
}

void TextSink::Print(std::string_view text) {
  // A long text goes out in pieces, never copied whole into the buffer.
  for (size_t at = 0; at < text.size(); at += kWriteOutSize) {
    buffer_.append(text.substr(at, kWriteOutSize));
    if (buffer_.size() >= kWriteOutSize) WriteOut();
  }
}

void TextSink::PrintLine(std::string_view text) {
  MakeFirstRoom();
  buffer_.append(text);
  buffer_.append(kLineEnd);
  if (buffer_.size() >= kWriteOutSize) WriteOut();
}

void TextFile::Fail(fs::Error error) {
  Discard();
  FailFileOperation(error, path_);
}

void TextFile::WriteOut() {
  if (!handle_.open()) Fatal(kBadFileName, path_);
  if (buffer_.empty()) return;
  if (mode_ == Mode::kAppend && written_ == 0) {
    // What followed the Ctrl-Z is replaced by the new text.
    if (length_ > start_) {
      fs::Error error = fs::Truncate(handle_, start_);
      if (error != fs::Error::kOk) Fail(error);
    }
  }
  fs::Error error =
      fs::Write(handle_, start_ + written_, buffer_.data(), buffer_.size());
  if (error != fs::Error::kOk) Fail(error);
  written_ += static_cast<long long>(buffer_.size());
  buffer_.clear();
}

void TextFile::Close() {
  if (!handle_.open()) return;
  WriteOut();
  fs::Error error = fs::Flush(handle_);
  if (error != fs::Error::kOk) Fail(error);
  fs::Close(handle_);
  handle_ = fs::Handle();
  if (mode_ == Mode::kReplace) replacement_.Commit(path_);
}

}  // namespace kestrel
