// Path texts. "/" separates; a "\" in a configured path reads as "/".
// File names match without regard to ASCII case when the exact name is
// missing, since RemoteAccess and FrontDoor files copied from DOS are
// usually upper case (USERS.BBS) while Kestrel names them in lower case.
#ifndef KESTREL_TEXTIO_PATH_H_
#define KESTREL_TEXTIO_PATH_H_

#include <string>
#include <string_view>

namespace kestrel {

// Every "\" becomes "/".
std::string NormalizeSeparators(std::string_view path);

// A directory text followed by a file name, with a "/" between them unless
// the directory already ends in "/" or "\". An empty directory gives
// "/" + name, as a DOS path "\NAME" names the root.
std::string JoinPath(std::string_view directory, std::string_view name);

// The path as it exists on disk: the path itself when it exists as written,
// otherwise each component looked up in its directory without regard to
// case (an exact match wins). Components that match nothing stay as formed,
// so a file to be created gets the name as written. A lookup that fails
// for another reason than a missing path is a fatal error concerning
// `concern` (the path as given when there is none).
std::string ResolvePath(std::string_view path);
std::string ResolvePath(std::string_view path, const std::string& concern);

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_PATH_H_
