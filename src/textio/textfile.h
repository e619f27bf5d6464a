// Text files: lines end with CR LF when written; when read, CR LF, a CR or
// a LF ends a line (a kestrel.cfg saved on DOS or by a Linux editor reads
// the same), a UTF-8 byte-order mark at the start is skipped and a Ctrl-Z
// (byte 26) ends the file.
#ifndef KESTREL_TEXTIO_TEXTFILE_H_
#define KESTREL_TEXTIO_TEXTFILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "textio/replacement.h"

namespace kestrel {

inline constexpr const char kLineEnd[] = "\r\n";
inline constexpr const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Printed text is written out in pieces of this size.
inline constexpr size_t kWriteOutSize = 65536;

// Calls `take(line)` with each line of the text, by the text-input rules,
// as a view into `content`.
template <class Take>
void ForEachTextLine(std::string_view content, Take&& take) {
  size_t end = content.find('\x1A');  // Ctrl-Z ends the file
  if (end != std::string_view::npos) content = content.substr(0, end);
  if (content.starts_with(kUtf8ByteOrderMark)) {
    content.remove_prefix(sizeof kUtf8ByteOrderMark - 1);
  }
  size_t pos = 0;
  while (pos < content.size()) {
    size_t eol = pos;
    while (eol < content.size() && content[eol] != '\r' && content[eol] != '\n')
      ++eol;
    take(content.substr(pos, eol - pos));  // the last line needs no end
    if (eol == content.size()) break;
    pos = eol + 1;
    // CR LF is one line end.
    if (content[eol] == '\r' && pos < content.size() && content[pos] == '\n')
      ++pos;
  }
}

// Splits text into lines by the text-input rules.
std::vector<std::string> SplitTextLines(std::string_view content);

// Reads an existing text file's bytes, up to the chunk that holds its first
// Ctrl-Z; SplitTextLines takes the lines from them. Fails as ReadTextFile.
std::string ReadTextBytes(const std::string& path);

// Reads an existing text file's lines. A missing file is "File not found"
// (or "Path not found" when its directory is missing).
std::vector<std::string> ReadTextFile(const std::string& path);

// Puts `bytes` in the place of the file at `path` at once, as
// TextFile::Mode::kReplace does (replacement.h): a reader meets the old
// file or the new one, never a part. Errors are fatal and leave the old
// file as it was.
void ReplaceWholeFile(const std::string& path, std::string_view bytes);

// Printed text on its way to where it goes. A writer of a bulletin prints
// to a TextSink: a TextFile writes the text to its file, a MemoryText keeps
// it, so that the writer gives the same bytes to both.
class TextSink {
 public:
  TextSink() = default;
  virtual ~TextSink() = default;
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  // Printed text is buffered and handed on in pieces of 64 KiB, so a long
  // list costs a file no more memory than a short one.
  void Print(std::string_view text);
  void PrintLine(std::string_view text);
  // A line that `build(text)` appends to the text waiting to be handed on,
  // followed by the line end: no copy of its own.
  template <class Build>
  void PrintLineWith(Build&& build) {
    MakeFirstRoom();
    build(buffer_);
    buffer_.append(kLineEnd);
    if (buffer_.size() >= kWriteOutSize) WriteOut();
  }

 protected:
  // Hands on the text waiting in buffer_.
  virtual void WriteOut() = 0;

  // Room for a bulletin's lines at once, rather than growing line by line.
  void MakeFirstRoom() {
    if (buffer_.capacity() < kFirstRoom) buffer_.reserve(kFirstRoom);
  }
  static constexpr size_t kFirstRoom = 4096;

  std::string buffer_;
};

// Text printed into memory: all of it stays in text().
class MemoryText final : public TextSink {
 public:
  const std::string& text() const { return buffer_; }

 private:
  void WriteOut() override {}
};

// A text file opened for output (text output: created, or emptied when it
// exists), for replacing (text output into a new file beside it that takes
// its place at Close(), replacement.h), or for appending (text append:
// written at its end, or from the first Ctrl-Z among its last 128 bytes; a
// missing file is created). What is printed is written out, flushed to
// disk and the file closed by Close().
//
// Until Close() a replaced file stays as it is: a failure, or the object
// destroyed without Close(), removes the new file. A path that is no
// regular file (a device such as /dev/null) is written in place, as for
// output.
class TextFile final : public TextSink {
 public:
  enum class Mode { kOutput, kReplace, kAppend };

  TextFile(const std::string& path, Mode mode);
  // Replaces the file at `real`, which `path` was resolved to and whose
  // lookup (without following a link) gave `entry`: the file is not
  // looked up again.
  TextFile(const std::string& path, const std::string& real,
           const fs::Entry& entry);
  ~TextFile() override;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Where writing starts: 0 for output, for append the file's end or its
  // first Ctrl-Z among the last 128 bytes. An appended file holds an
  // advisory whole-file lock from the open until it is closed, so that
  // runs of several nodes append whole lines one after the other.
  long long start() const { return start_; }
  // The file's length in bytes when it was opened (0 for output).
  long long length() const { return length_; }

  // Writes what is left of the printed text, flushes it to disk and
  // closes the file.
  void Close();

  const std::string& path() const { return path_; }

 private:
  void OpenForWriting(const std::string& real, const fs::Entry& entry);
  void FindStart();
  void WriteOut() override;
  void Discard();
  [[noreturn]] void Fail(fs::Error error);

  std::string path_;
  Mode mode_;
  fs::Handle handle_;
  Replacement replacement_;  // kReplace
  long long start_ = 0;
  long long length_ = 0;
  long long written_ = 0;  // bytes written out from start_ on
};

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_TEXTFILE_H_
