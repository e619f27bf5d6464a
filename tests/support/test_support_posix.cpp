// The test support's temporary directories, file facts and open
// descriptors on POSIX.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "support/test_support.h"

namespace kestrel::test {

// Gives tests a scratch directory, file facts and a descriptor count. A TempDir lasts as long as
// its object: the constructor has mkdtemp make a uniquely named directory under the given parent,
// else TMPDIR, else /tmp, and keeps its path with a final slash. The destructor removes the whole
// tree.
TempDir::TempDir(const std::string& parent) {
  const char* base = std::getenv("TMPDIR");
  std::string root = !parent.empty() ? parent : base && *base ? base : "/tmp";
  std::string templ = root + "/kestrel-test-XXXXXX";
  std::vector<char> buffer(templ.begin(), templ.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = std::string(buffer.data()) + "/";
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Without the owner's rights the directory could not be emptied. Errors are dropped, as a
  // destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as existing; FileSize
  // follows links.
  return ::lstat(path.c_str(), &st) == 0;
}

long long FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

std::string TreeState(const std::string& dir) {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    lines.push_back(
        std::filesystem::relative(entry.path(), dir).string() + " " +
        (S_ISDIR(st.st_mode) ? "d" : std::to_string(st.st_size)) + " " +
        std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec));
  }
  // The iterator's order is unspecified; sorting lets two states be compared as strings.
  std::sort(lines.begin(), lines.end());
  std::string state;
  for (const std::string& line : lines) state += line + "\n";
  return state;
}

int OpenDescriptorCount() {
  int count = 0;
  std::error_code ignored;
  // The iterator's own descriptor is counted too, so only the difference between two counts tells
  // something.
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored)) {
    ++count;
  }
  return count;
}

}  // namespace kestrel::test
