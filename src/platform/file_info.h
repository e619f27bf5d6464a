// What a path is on disk and what this user may do with it, asked without
// opening, creating or locking anything.
#ifndef KESTREL_PLATFORM_FILE_INFO_H_
#define KESTREL_PLATFORM_FILE_INFO_H_

#include <string>

namespace kestrel::fs {

enum class Kind { kMissing, kFile, kDirectory, kOther };

struct FileInfo {
  Kind kind = Kind::kMissing;
  long long size = 0;  // of a file
};

// The path's kind (symbolic links followed) and a file's size. A path whose
// directory cannot be searched counts as missing.
FileInfo Inspect(const std::string& path);

// Whether this user may read, or write, an existing path (for a directory:
// list, or create files in it), by the effective user's permissions.
bool MayRead(const std::string& path);
bool MayWrite(const std::string& path);

}  // namespace kestrel::fs

#endif  // KESTREL_PLATFORM_FILE_INFO_H_
