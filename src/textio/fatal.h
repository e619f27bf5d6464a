// The one failure path of a run: a fatal error with the system's message
// text ("Disk full", "Path not found") and what it concerns (a path).
// It is thrown where the failure happens and caught once, by the run.
#ifndef KESTREL_TEXTIO_FATAL_H_
#define KESTREL_TEXTIO_FATAL_H_

#include <stdexcept>
#include <string>

namespace kestrel {

// The message texts a run can end with.
inline constexpr const char kFileNotFound[] = "File not found";
inline constexpr const char kPathNotFound[] = "Path not found";
inline constexpr const char kBadFileName[] = "Bad file name or number";
inline constexpr const char kBadRecordNumber[] = "Bad record number";
inline constexpr const char kDiskFull[] = "Disk full";
inline constexpr const char kPermissionDenied[] = "Permission denied";
inline constexpr const char kPathFileAccessError[] = "Path/File access error";
inline constexpr const char kIllegalFunctionCall[] = "Illegal function call";
inline constexpr const char kDeviceIoError[] = "Device I/O error";

class FatalError : public std::runtime_error {
 public:
  FatalError(std::string message, std::string concern)
      : std::runtime_error(message),
        message_(std::move(message)),
        concern_(std::move(concern)) {}

  // The message text exactly as the system words it.
  const std::string& message() const { return message_; }
  // What it concerns, usually a path; may be empty.
  const std::string& concern() const { return concern_; }
  // The one stderr line: the message, then " (concern)" when there is one.
  std::string Line() const {
    return concern_.empty() ? message_ : message_ + " (" + concern_ + ")";
  }

 private:
  std::string message_;
  std::string concern_;
};

[[noreturn]] inline void Fatal(std::string message, std::string concern = {}) {
  throw FatalError(std::move(message), std::move(concern));
}

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_FATAL_H_
