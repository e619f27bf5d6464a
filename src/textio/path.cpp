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

  bool Exists(const std::string& path, fs::Entry* entry = nullptr) const {
    fs::Entry found;
    Check(fs::Look(path, fs::Links::kDoNotFollow, found));
    if (entry != nullptr) *entry = found;
    return found.kind != fs::Kind::kMissing;
  }

  // The entry of `directory` whose name equals `name` without regard to
  // ASCII case (the name itself first), or the empty text; `listed` tells
  // whether the directory could be read.
  std::string FindIgnoringCase(const std::string& directory,
                               const std::string& name,
                               bool* listed = nullptr) const {
    std::vector<std::string> names;
    fs::Error error = fs::ListDirectory(directory, names);
    if (listed != nullptr) *listed = error == fs::Error::kOk;
    if (error == fs::Error::kNotFound || error == fs::Error::kPathNotFound) {
      return {};
    }
    Check(error);
    std::string found;
    for (const std::string& candidate : names) {
      if (candidate == name) return candidate;
      if (found.empty() && EqualsIgnoringCase(candidate, name))
        found = candidate;
    }
    return found;
  }

 private:
  void Check(fs::Error error) const {
    if (error != fs::Error::kOk) FailFileOperation(error, concern_);
  }

  const std::string& concern_;
};

// The position after the last "/" of a path that has a file name there
// other than "." and "..", or npos.
size_t NameStart(const std::string& path) {
  size_t last = path.rfind('/');
  if (last == std::string::npos || last + 1 == path.size())
    return std::string::npos;
  std::string_view name = std::string_view(path).substr(last + 1);
  if (name == "." || name == "..") return std::string::npos;
  return last + 1;
}

// The path with its file name in upper case, or the empty text when that
// is the path itself.
std::string UpperCaseName(const std::string& path, size_t name_start) {
  std::string upper =
      path.substr(0, name_start) + UpperCase(path.substr(name_start));
  return upper == path ? std::string() : upper;
}

}  // namespace

std::string ResolvePath(std::string_view path_text) {
  return ResolvePath(path_text, std::string(path_text));
}

namespace {

// ResolvePath past the path as written.
std::string ResolveMissing(const std::string& path, const Resolver& resolver,
                           fs::Entry* entry);

}  // namespace

std::string ResolvePath(std::string_view path_text, const std::string& concern,
                        fs::Entry* entry) {
  Resolver resolver(concern);
  if (entry != nullptr) *entry = fs::Entry();
  std::string path(path_text);
  if (path.empty() || resolver.Exists(path, entry)) return path;
  std::string resolved = ResolveMissing(path, resolver, entry);
  // A name matched in its directory is looked up for its entry.
  if (entry != nullptr && entry->kind == fs::Kind::kMissing &&
      resolved != path) {
    resolver.Exists(resolved, entry);
  }
  return resolved;
}

namespace {

std::string ResolveMissing(const std::string& path, const Resolver& resolver,
                           fs::Entry* entry) {
  // Mostly only the file name differs in case: its directory exists as
  // written, and the name is upper case or one look into it settles it.
  size_t name_start = NameStart(path);
  if (name_start != std::string::npos) {
    std::string upper = UpperCaseName(path, name_start);
    if (!upper.empty() && resolver.Exists(upper, entry)) return upper;
    std::string directory = path.substr(0, name_start);
    bool listed = false;
    std::string match =
        resolver.FindIgnoringCase(directory, path.substr(name_start), &listed);
    if (listed) return match.empty() ? path : directory + match;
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

}  // namespace

fs::Error OpenOnDisk(const std::string& path, fs::Access access,
                     fs::Creation creation, fs::Handle& handle,
                     const std::string& concern, bool* created) {
  fs::Error error = fs::Open(path, access, fs::Creation::kExisting, handle);
  if (error != fs::Error::kNotFound && error != fs::Error::kPathNotFound) {
    return error;
  }
  std::string real;
  size_t name_start = NameStart(path);
  if (error == fs::Error::kNotFound && name_start != std::string::npos) {
    std::string upper = UpperCaseName(path, name_start);
    if (!upper.empty()) {
      error = fs::Open(upper, access, fs::Creation::kExisting, handle);
      if (error != fs::Error::kNotFound && error != fs::Error::kPathNotFound) {
        return error;
      }
    }
    std::string directory = path.substr(0, name_start);
    bool listed = false;
    std::string match = Resolver(concern).FindIgnoringCase(
        directory, path.substr(name_start), &listed);
    if (listed) real = match.empty() ? path : directory + match;
  }
  // A directory of the path missing as written: component by component.
  if (real.empty()) real = ResolvePath(path, concern);
  if (created != nullptr && creation == fs::Creation::kCreate) {
    // Only a file found missing once more is created.
    error = fs::Open(real, access, fs::Creation::kExisting, handle);
    if (error != fs::Error::kNotFound) return error;
    *created = true;
  }
  return fs::Open(real, access, creation, handle);
}

}  // namespace kestrel
