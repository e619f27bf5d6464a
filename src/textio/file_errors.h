// The fatal error of a failed file operation, worded from its error kind.
#ifndef KESTREL_TEXTIO_FILE_ERRORS_H_
#define KESTREL_TEXTIO_FILE_ERRORS_H_

#include <string>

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

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_FILE_ERRORS_H_
