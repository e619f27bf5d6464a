#include "textio/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include "textio/text.h"

namespace kestrel {

std::string NormalizeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += '/';
  out += name;
  return out;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` whose name equals `name` without regard to ASCII
// case, or the empty text.
std::string FindIgnoringCase(const std::string& directory,
                             const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    std::string candidate = entry->d_name;
    if (EqualsIgnoringCase(candidate, name)) {
      found = candidate;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string ResolvePath(std::string_view path_text) {
  std::string path(path_text);
  if (path.empty() || Exists(path)) return path;
  // Mostly only the file name differs in case: its directory exists as
  // written, and one look into it settles the name.
  size_t last = path.rfind('/');
  if (last != std::string::npos && last + 1 < path.size()) {
    std::string directory = path.substr(0, last + 1);
    std::string name = path.substr(last + 1);
    if (name != "." && name != ".." && Exists(directory)) {
      std::string match = FindIgnoringCase(directory, name);
      return directory + (match.empty() ? name : match);
    }
  }
  std::string resolved;
  size_t pos = 0;
  if (path[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  bool matching = true;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    size_t end = slash == std::string::npos ? path.size() : slash;
    std::string component = path.substr(pos, end - pos);
    if (!component.empty()) {
      std::string candidate = resolved + component;
      if (matching && component != "." && component != ".." &&
          !Exists(candidate)) {
        std::string match = FindIgnoringCase(resolved, component);
        if (match.empty()) {
          matching = false;  // the rest is formed as written
        } else {
          candidate = resolved + match;
        }
      }
      resolved = candidate;
    }
    if (slash == std::string::npos) break;
    resolved += '/';
    pos = slash + 1;
  }
  return resolved;
}

}  // namespace kestrel
