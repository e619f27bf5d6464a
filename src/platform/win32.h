// The rules of the Windows implementation that its tests look at directly.
#ifndef KESTREL_PLATFORM_WIN32_H_
#define KESTREL_PLATFORM_WIN32_H_

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace kestrel::fs {

// ERROR_FILE_NOT_FOUND kNotFound; ERROR_PATH_NOT_FOUND, a missing drive,
// network path or share, a name too long kPathNotFound; ERROR_ACCESS_DENIED
// and a write-protected disk kAccessDenied; a sharing or lock violation
// kSharingViolation; ERROR_FILE_EXISTS kExists; a full disk kDiskFull;
// ERROR_INVALID_HANDLE kBadHandle; ERROR_INVALID_NAME kBadName; anything
// else kIoError.
Error ErrorOfWindows(unsigned long error);

// A path text (CP437, "\" or "/" between names) in UTF-16 with "\" between
// names; one of kLongPath characters or more is made absolute and given the
// "\\?\" (or "\\?\UNC\") prefix that lifts the system's length limit.
inline constexpr std::size_t kLongPath = 248;
std::wstring WidePath(const std::string& path);

// Another program's sharing mode or lock is waited for kRetryMilliseconds
// at a time, up to kBusyRetries times (3 s), for an open, read or write.
inline constexpr unsigned long kRetryMilliseconds = 50;
inline constexpr int kBusyRetries = 60;

// The rename that replaces a bulletin another program holds open is tried
// again for kRenameWaitMilliseconds (10 s) in all, the pause growing from
// kRenameFirstPause by doubling up to kRenameLongestPause, before the new
// bytes are written into the old file in place.
inline constexpr unsigned long kRenameWaitMilliseconds = 10000;
inline constexpr unsigned long kRenameFirstPause = 10;
inline constexpr unsigned long kRenameLongestPause = 500;

// Kestrel's inter-run lock is the one byte at 2^62: far beyond the end of
// any file (FAT ends at 4 GiB, NTFS at 16 TiB), so that no other program's
// read or write ever meets it (Windows locks are mandatory), and inside the
// range that a Linux Kestrel's whole-file fcntl lock covers on a shared
// directory.
inline constexpr std::uint64_t kRunLockOffset = std::uint64_t{1} << 62;

}  // namespace kestrel::fs

namespace kestrel::os {

// The command tail of a Windows command line: what follows the program's
// name (quoted or not, as Windows itself reads it), unchanged.
std::string CommandTailOf(const wchar_t* command_line);

// The full path of the running executable as Windows gives it, or an empty
// text when it cannot be had (a path longer than 32,767 characters).
std::wstring ModuleFileName();

}  // namespace kestrel::os

#endif  // KESTREL_PLATFORM_WIN32_H_
