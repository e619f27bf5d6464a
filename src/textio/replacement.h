// Replacing a file whole: the new bytes go into a new file beside the old
// one (a hidden ".name.….tmp"), which is flushed to disk and then renamed
// over the old file, so that a reader meets the old file or the new one,
// never a part. The new file keeps the old one's permission bits; when the
// path is a symbolic link, the file it points to is replaced and the link
// stays. Until the rename the old file stays as it was.
#ifndef KESTREL_TEXTIO_REPLACEMENT_H_
#define KESTREL_TEXTIO_REPLACEMENT_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kestrel {

// One file being replaced. `concern` is the path as configured, which its
// fatal errors name.
class Replacement {
 public:
  // Finds the file that `real` names through its symbolic links (`entry`
  // is the lookup of `real` itself, without following a link) and, when it
  // is a regular file or missing, creates the new file beside it, open for
  // writing in `handle`; true then. A path that is no regular file (a
  // device such as /dev/null, a directory) creates nothing: false.
  bool Begin(const std::string& real, fs::Entry entry,
             const std::string& concern, fs::Handle& handle);
  // After the new file has been written, flushed and closed: it takes the
  // old one's place, and its directory is flushed, at once or by the
  // DirectoryFlushes in force.
  void Commit(const std::string& concern);
  // Removes the new file unless it has taken the old one's place.
  void Abandon();

 private:
  std::string target_;     // the file the new one replaces
  std::string temporary_;  // the new file until it takes its place
};

// While an object of this class exists, the directory of a replaced file
// is made durable once, by Finish(), rather than after every file renamed
// into it: a run that replaces eight bulletins in one directory flushes it
// once at its end. Without one, each replacement flushes its directory at
// once. The newest object is the one in force.
class DirectoryFlushes {
 public:
  DirectoryFlushes();
  // Flushes what is left without reporting (a run ended by a fatal error).
  ~DirectoryFlushes();
  DirectoryFlushes(const DirectoryFlushes&) = delete;
  DirectoryFlushes& operator=(const DirectoryFlushes&) = delete;

  // Flushes each directory a file was renamed into, in the order of their
  // first renames; a failure is fatal and concerns that first file.
  void Finish();

  // The object in force, or nullptr.
  static DirectoryFlushes* Current();
  // Takes a directory to flush, `concern` the replaced file's path.
  void Add(const std::string& directory, const std::string& concern);

 private:
  struct Pending {
    std::string directory;
    std::string concern;
  };
  std::vector<Pending> pending_;
  DirectoryFlushes* previous_;
};

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_REPLACEMENT_H_
