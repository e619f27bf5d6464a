// Text files: lines end with CR LF when written; when read, CR LF, a CR or
// a LF ends a line (a kestrel.cfg saved on DOS or by a Linux editor reads
// the same), a UTF-8 byte-order mark at the start is skipped and a Ctrl-Z
// (byte 26) ends the file.
#ifndef KESTREL_TEXTIO_TEXTFILE_H_
#define KESTREL_TEXTIO_TEXTFILE_H_

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

inline constexpr const char kLineEnd[] = "\r\n";
inline constexpr const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Splits text into lines by the text-input rules.
std::vector<std::string> SplitTextLines(std::string_view content);

// Reads an existing text file's bytes, up to the chunk that holds its first
// Ctrl-Z; SplitTextLines takes the lines from them. Fails as ReadTextFile.
std::string ReadTextBytes(const std::string& path);

// Reads an existing text file's lines. A missing file is "File not found"
// (or "Path not found" when its directory is missing).
std::vector<std::string> ReadTextFile(const std::string& path);

// A text file opened for output (text output: created, or emptied when it
// exists) or for appending (text append: written at its end, or from the
// first Ctrl-Z among its last 128 bytes; a missing file is created). What is
// printed is written out, flushed to disk and the file closed by Close().
class TextFile {
 public:
  enum class Mode { kOutput, kAppend };

  TextFile(const std::string& path, Mode mode);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Where writing starts: 0 for output, for append the file's end or its
  // first Ctrl-Z among the last 128 bytes. An appended file holds an
  // advisory whole-file lock from the open until it is closed, so that
  // runs of several nodes append whole lines one after the other.
  long long start() const { return start_; }
  // The file's length in bytes when it was opened (0 for output).
  long long length() const { return length_; }

  // Printed text is buffered and written out in pieces of 64 KiB, so a
  // long list costs no more memory than a short one.
  void Print(std::string_view text);
  void PrintLine(std::string_view text);
  // Writes what is left of the printed text, flushes it to disk and
  // closes the file.
  void Close();

  const std::string& path() const { return path_; }

 private:
  void FindStart();
  void WriteOut();
  [[noreturn]] void Fail(int error);

  std::string path_;
  Mode mode_;
  int fd_ = -1;
  long long start_ = 0;
  long long length_ = 0;
  long long written_ = 0;  // bytes written out from start_ on
  std::string buffer_;
};

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_TEXTFILE_H_
