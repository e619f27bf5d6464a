#include "platform/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::fs {

FileInfo Inspect(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  if (S_ISREG(st.st_mode)) return {Kind::kFile, static_cast<long long>(st.st_size)};
  if (S_ISDIR(st.st_mode)) return {Kind::kDirectory, 0};
  return {Kind::kOther, 0};
}

namespace {

bool MayAccess(const std::string& path, int mode) {
  // A directory is written by creating files in it, which also needs the
  // right to search it.
  if (mode == W_OK && Inspect(path).kind == Kind::kDirectory) mode |= X_OK;
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

}  // namespace

bool MayRead(const std::string& path) { return MayAccess(path, R_OK); }
bool MayWrite(const std::string& path) { return MayAccess(path, W_OK); }

}  // namespace kestrel::fs
