// The fatal error of a failed file operation, worded from its errno.
#ifndef KESTREL_TEXTIO_FILE_ERRORS_H_
#define KESTREL_TEXTIO_FILE_ERRORS_H_

#include <string>

namespace kestrel {

// The message text of an errno: ENOENT, ENOTDIR, ENAMETOOLONG and ELOOP
// "Path not found"; ENOSPC, EFBIG and EDQUOT "Disk full"; EACCES, EPERM,
// EROFS, EISDIR and ETXTBSY "Path/File access error"; EBADF "Bad file name
// or number"; anything else "Device I/O error".
const char* MessageOfErrno(int error);

// Ends the run with the message of errno `error`, concerning `path`.
[[noreturn]] void FailFileOperation(int error, const std::string& path);

// Ends the run when a file name is empty: "Bad file name or number".
void RequireFileName(const std::string& path);

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_FILE_ERRORS_H_
