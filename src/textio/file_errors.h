// The fatal error of a failed file operation, worded from its errno.
#ifndef KESTREL_TEXTIO_FILE_ERRORS_H_
#define KESTREL_TEXTIO_FILE_ERRORS_H_

#include <string>
#include <string_view>

namespace kestrel {

// The message text of an errno: ENOENT and ENOTDIR "Path not found",
// ENOSPC and EFBIG "Disk full", EACCES, EPERM, EROFS and EISDIR
// "Path/File access error", EBADF "Bad file name or number", anything else
// "Device I/O error".
const char* MessageOfErrno(int error);

// Ends the run with the message of errno `error`, concerning `path`.
[[noreturn]] void FailFileOperation(int error, const std::string& path);

// Ends the run when a file name is empty: "Bad file name or number".
void RequireFileName(const std::string& path);

// Ends the run when the directory or path setting `key` that a step is
// about to open files by is empty or only blanks: "Bad file name or number
// (RAPATH is empty)". An empty setting never stands for the root; "/" does.
void RequireSetting(std::string_view value, std::string_view key);

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_FILE_ERRORS_H_
