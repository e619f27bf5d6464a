#include "textio/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "textio/fatal.h"
#include "textio/file_errors.h"
#include "platform/file_system.h"
#include "textio/path.h"

namespace kestrel {

std::vector<std::string> SplitTextLines(std::string_view content) {
  size_t end = content.find('\x1A');  // Ctrl-Z ends the file
  if (end != std::string_view::npos) content = content.substr(0, end);
  if (content.starts_with(kUtf8ByteOrderMark)) {
    content.remove_prefix(sizeof kUtf8ByteOrderMark - 1);
  }
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t eol = content.find_first_of("\r\n", pos);
    if (eol == std::string_view::npos) {
      lines.emplace_back(content.substr(pos));  // the last line needs no end
      break;
    }
    lines.emplace_back(content.substr(pos, eol - pos));
    pos = eol + 1;
    // CR LF is one line end.
    if (content[eol] == '\r' && pos < content.size() && content[pos] == '\n') ++pos;
  }
  return lines;
}

namespace {

bool DirectoryExists(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ReadTextBytes(const std::string& path) {
  RequireFileName(path);
  std::string real = ResolvePath(NormalizeSeparators(path));
  int fd = fs::Open(real, O_RDONLY);
  if (fd < 0) {
    int error = errno;
    if (error == ENOENT && DirectoryExists(real)) Fatal(kFileNotFound, path);
    FailFileOperation(error, path);
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = fs::PRead(fd, buffer, sizeof buffer,
                          static_cast<off_t>(content.size()));
    if (n < 0) {
      int error = errno;
      fs::Close(fd);
      FailFileOperation(error, path);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
    // Nothing after a Ctrl-Z is read.
    if (content.find('\x1A', content.size() - static_cast<size_t>(n)) !=
        std::string::npos) {
      break;
    }
  }
  fs::Close(fd);
  return content;
}

std::vector<std::string> ReadTextFile(const std::string& path) {
  return SplitTextLines(ReadTextBytes(path));
}

TextFile::TextFile(const std::string& path, Mode mode)
    : path_(path), mode_(mode) {
  RequireFileName(path);
  std::string real = ResolvePath(NormalizeSeparators(path));
  if (mode == Mode::kOutput) {
    fd_ = fs::Open(real, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd_ < 0) FailFileOperation(errno, path_);
    return;
  }
  fd_ = fs::Open(real, O_RDWR | O_CREAT);
  if (fd_ < 0 && (errno == EACCES || errno == EPERM)) {
    fd_ = fs::Open(real, O_WRONLY | O_CREAT);
  }
  if (fd_ < 0) FailFileOperation(errno, path_);
  // Runs of several nodes append one after the other. A failure from here
  // on closes the file: the destructor of an unfinished object never runs.
  if (fs::LockWhole(fd_, true) != 0 && errno != ENOLCK) Fail(errno);
  FindStart();
}

void TextFile::FindStart() {
  off_t size = fs::Size(fd_);
  if (size < 0) Fail(errno);
  start_ = size;
  length_ = size;
  // Writing starts at the first Ctrl-Z among the last 128 bytes.
  size_t tail_size = static_cast<size_t>(std::min<off_t>(size, 128));
  if (tail_size == 0) return;
  char tail[128];
  ssize_t n = fs::PRead(fd_, tail, tail_size, size - static_cast<off_t>(tail_size));
  if (n < 0) {
    if (errno == EBADF) return;  // opened for writing only
    Fail(errno);
  }
  for (ssize_t i = 0; i < n; ++i) {
    if (tail[i] == '\x1A') {
      start_ = size - static_cast<off_t>(tail_size) + i;
      break;
    }
  }
}

TextFile::~TextFile() {
  if (fd_ >= 0) fs::Close(fd_);
}

namespace {
constexpr size_t kWriteOutSize = 65536;
}  // namespace

void TextFile::Print(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kWriteOutSize) WriteOut();
}

void TextFile::PrintLine(std::string_view text) {
  buffer_.append(text);
  buffer_.append(kLineEnd);
  if (buffer_.size() >= kWriteOutSize) WriteOut();
}

void TextFile::Fail(int error) {
  fs::Close(fd_);
  fd_ = -1;
  FailFileOperation(error, path_);
}

void TextFile::WriteOut() {
  if (fd_ < 0) Fatal(kBadFileName, path_);
  if (buffer_.empty()) return;
  if (mode_ == Mode::kAppend && written_ == 0) {
    // What followed the Ctrl-Z is replaced by the new text.
    off_t size = fs::Size(fd_);
    if (size > start_ && fs::Truncate(fd_, static_cast<off_t>(start_)) != 0) {
      Fail(errno);
    }
  }
  if (fs::PWrite(fd_, buffer_.data(), buffer_.size(),
                 static_cast<off_t>(start_ + written_)) < 0) {
    Fail(errno);
  }
  written_ += static_cast<long long>(buffer_.size());
  buffer_.clear();
}

void TextFile::Close() {
  if (fd_ < 0) return;
  WriteOut();
  if (fs::Flush(fd_) != 0) Fail(errno);
  fs::Close(fd_);
  fd_ = -1;
}

}  // namespace kestrel
