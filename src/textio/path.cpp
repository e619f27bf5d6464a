#include "textio/path.h"

#include "platform/file_system.h"
#include "textio/file_errors.h"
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

// A lookup or directory read that fails for another reason than a missing
// path ends the run: without it the name on disk cannot be known.
class Resolver {
 public:
  explicit Resolver(const std::string& concern) : concern_(concern) {}

  bool Exists(const std::string& path) const {
    fs::Entry entry;
    Check(fs::Look(path, fs::Links::kDoNotFollow, entry));
    return entry.kind != fs::Kind::kMissing;
  }

  // The entry of `directory` whose name equals `name` without regard to
  // ASCII case, or the empty text.
  std::string FindIgnoringCase(const std::string& directory,
                               const std::string& name) const {
    std::vector<std::string> names;
    fs::Error error = fs::ListDirectory(directory, names);
    if (error == fs::Error::kNotFound || error == fs::Error::kPathNotFound) {
      return {};
    }
    Check(error);
    for (const std::string& candidate : names) {
      if (EqualsIgnoringCase(candidate, name)) return candidate;
    }
    return {};
  }

 private:
  void Check(fs::Error error) const {
    if (error != fs::Error::kOk) FailFileOperation(error, concern_);
  }

  const std::string& concern_;
};

}  // namespace

std::string ResolvePath(std::string_view path_text) {
  return ResolvePath(path_text, std::string(path_text));
}

std::string ResolvePath(std::string_view path_text, const std::string& concern) {
  Resolver resolver(concern);
  std::string path(path_text);
  if (path.empty() || resolver.Exists(path)) return path;
  // Mostly only the file name differs in case: its directory exists as
  // written, and one look into it settles the name.
  size_t last = path.rfind('/');
  if (last != std::string::npos && last + 1 < path.size()) {
    std::string directory = path.substr(0, last + 1);
    std::string name = path.substr(last + 1);
    if (name != "." && name != ".." && resolver.Exists(directory)) {
      std::string match = resolver.FindIgnoringCase(directory, name);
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
          !resolver.Exists(candidate)) {
        std::string match = resolver.FindIgnoringCase(resolved, component);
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
