// The fatal error of a failed file operation, worded from its error kind.
#ifndef KESTREL_TEXTIO_FILE_ERRORS_H_
#define KESTREL_TEXTIO_FILE_ERRORS_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace kestrel {

// The message text of an error kind: kNotFound and kPathNotFound "Path not
// found", kDiskFull "Disk full", kAccessDenied, kIsDirectory, kBusy and
// kExists "Path/File access error", kSharingViolation "Permission denied",
// kBadHandle and kBadName "Bad file name or number", anything else "Device
// I/O error".
const char* MessageOfError(fs::Error error);

// Ends the run with the message of `error`, concerning `path`.
[[noreturn]] void FailFileOperation(fs::Error error, const std::string& path);

// Ends the run when a file name is empty: "Bad file name or number".
void RequireFileName(const std::string& path);

// Ends the run when the directory or path setting `key` that a step is
// about to open files by is empty or only blanks: "Bad file name or number
// (RAPATH is empty)". An empty setting never stands for the root; "/" does.
void RequireSetting(std::string_view value, std::string_view key);

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_FILE_ERRORS_H_
