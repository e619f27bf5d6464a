// Path texts. "/" separates; a "\" in a configured path reads as "/".
// File names match without regard to ASCII case when the exact name is
// missing, since RemoteAccess and FrontDoor files copied from DOS are
// usually upper case (USERS.BBS) while Kestrel names them in lower case.
#ifndef KESTREL_TEXTIO_PATH_H_
#define KESTREL_TEXTIO_PATH_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace kestrel {

// Every "\" becomes "/".
std::string NormalizeSeparators(std::string_view path);

// A directory text followed by a file name, with a "/" between them unless
// the directory already ends in "/" or "\". An empty directory gives
// "/" + name, as a DOS path "\NAME" names the root.
std::string JoinPath(std::string_view directory, std::string_view name);

// The path as it exists on disk: the path itself when it exists as written,
// then the file name in upper case (a DOS file, USERS.BBS), otherwise each
// component looked up in its directory without regard to case (an exact
// match wins). Components that match nothing stay as formed, so a file to
// be created gets the name as written. A lookup that fails for another
// reason than a missing path is a fatal error concerning `concern` (the
// path as given when there is none). When the path found was looked up,
// `entry` (if given) tells what it is; otherwise its kind is kMissing.
std::string ResolvePath(std::string_view path);
std::string ResolvePath(std::string_view path, const std::string& concern,
                        fs::Entry* entry = nullptr);

// Opens the file a path names on disk, with no lookup before the open: the
// path as written; when that is missing, the file name in upper case; then
// the name matched without regard to case as ResolvePath does. `creation`
// (kExisting or kCreate) applies to the name found, so a missing file is
// created with the name as written. The error is the open's; a directory
// read that fails for another reason than a missing path is a fatal error
// concerning `concern`. With `created` given, a kCreate open tells whether
// the file was missing and so was created empty.
fs::Error OpenOnDisk(const std::string& path, fs::Access access,
                     fs::Creation creation, fs::Handle& handle,
                     const std::string& concern, bool* created = nullptr);

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_PATH_H_
