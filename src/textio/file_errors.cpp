#include "textio/file_errors.h"

#include <cerrno>

#include "textio/fatal.h"

namespace kestrel {

const char* MessageOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kPathFileAccessError;
    case EBADF:
      return kBadFileName;
    default:
      return kDeviceIoError;
  }
}

void FailFileOperation(int error, const std::string& path) {
  Fatal(MessageOfErrno(error), path);
}

void RequireFileName(const std::string& path) {
  if (path.empty()) Fatal(kBadFileName);
}

void RequireSetting(std::string_view value, std::string_view key) {
  if (value.find_first_not_of(' ') == std::string_view::npos) {
    Fatal(kBadFileName, std::string(key) + " is empty");
  }
}

}  // namespace kestrel
