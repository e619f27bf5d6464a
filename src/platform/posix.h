// The rules of the POSIX implementation that its tests look at directly.
#ifndef KESTREL_PLATFORM_POSIX_H_
#define KESTREL_PLATFORM_POSIX_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace kestrel::fs {

// ENOENT kNotFound; ENOTDIR, ENAMETOOLONG, ELOOP kPathNotFound; EACCES,
// EPERM, EROFS kAccessDenied; EISDIR kIsDirectory; ETXTBSY kBusy; EEXIST
// kExists; ENOSPC, EFBIG, EDQUOT kDiskFull; EBADF kBadHandle; ENOLCK
// kNoLocks; anything else kIoError.
Error ErrorOfErrno(int error);

}  // namespace kestrel::fs

namespace kestrel::os {

// The directory of the executable as it was started, ending in "/":
// argv0's directory when argv0 holds a "/", otherwise the first PATH entry
// that holds an executable of that name; made absolute against `cwd`.
// Symlinks are not resolved. Empty when it cannot be found.
std::string ProgramDirectoryOf(std::string_view argv0, const char* path_env,
                               std::string_view cwd);

}  // namespace kestrel::os

#endif  // KESTREL_PLATFORM_POSIX_H_
