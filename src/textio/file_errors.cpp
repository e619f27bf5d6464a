/*
 * Words file system errors as run messages and throws them through Fatal, so a failed check never
 * returns to its caller.
 */
#include "textio/file_errors.h"

#include "textio/fatal.h"

namespace kestrel {

const char* MessageOfError(fs::Error error) {
  switch (error) {
    // A missing file gets the path wording too, not kFileNotFound.
    case fs::Error::kNotFound:
    case fs::Error::kPathNotFound:
      return kPathNotFound;
    case fs::Error::kDiskFull:
      return kDiskFull;
    case fs::Error::kAccessDenied:
    case fs::Error::kIsDirectory:
    case fs::Error::kBusy:
    case fs::Error::kExists:
      return kPathFileAccessError;
    case fs::Error::kSharingViolation:
      return kPermissionDenied;
    case fs::Error::kBadHandle:
    case fs::Error::kBadName:
      return kBadFileName;
    default:
      return kDeviceIoError;
  }
}

void FailFileOperation(fs::Error error, const std::string& path) {
  Fatal(MessageOfError(error), path);
}

void RequireFileName(const std::string& path) {
  if (path.empty()) Fatal(kBadFileName);
}

void RequireSetting(std::string_view value, std::string_view key) {
  // npos comes back for an empty value as well as for blanks; a tab counts as content.
  if (value.find_first_not_of(' ') == std::string_view::npos) {
    Fatal(kBadFileName, std::string(key) + " is empty");
  }
}

}  // namespace kestrel
