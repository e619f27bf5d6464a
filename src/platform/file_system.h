// The file layer's contact with the operating system: every lookup,
// directory read, open, read, write, flush, rename and removal of a run goes
// through these calls, so that a test can make the n-th of them fail with a
// chosen error. One implementation file per platform (file_system_posix.cpp)
// puts them into the system's own terms.
#ifndef KESTREL_PLATFORM_FILE_SYSTEM_H_
#define KESTREL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::fs {

// What went wrong, in the terms of the run's messages.
enum class Error {
  kOk,
  kNotFound,          // the file does not exist
  kPathNotFound,      // a directory of the path is missing or is no
                      // directory; the path is too long or loops
  kAccessDenied,      // the system refuses this access to the file or its
                      // directory (permissions, a read-only file system)
  kIsDirectory,       // a directory where a file belongs
  kBusy,              // the file is in use in a way that excludes writing
                      // (a running program)
  kSharingViolation,  // another program holds the file in a sharing mode
                      // that excludes this open
  kExists,            // a file that must be new exists already
  kDiskFull,          // the disk (or the file's quota) cannot hold the data
  kBadHandle,         // the file is not open for this operation
  kBadName,           // the system does not take the name
  kNoLocks,           // the file system has no locks
  kIoError,           // anything else
};

// An open file. Handles are plain values: the one who opens closes.
struct Handle {
  std::intptr_t value = -1;
  bool open() const { return value != -1; }
};

enum class Access { kRead, kWrite, kReadWrite };

enum class Creation {
  kExisting,  // the file must exist
  kCreate,    // a missing file is created empty
  kTruncate,  // created, or emptied when it exists
};

enum class Kind { kMissing, kFile, kDirectory, kLink, kOther };

// What a lookup tells of a path.
struct Entry {
  Kind kind = Kind::kMissing;
  // The file's permission bits as the system keeps them, to be given to a
  // file that replaces it.
  std::uint32_t permissions = 0;
  // A regular file's length in bytes.
  std::int64_t size = 0;
  // True when the entry alone shows that this user may write the file: a
  // regular file of the effective user with its owner-write bit and no
  // execute bit. False where the system does not tell it so.
  bool ownWritable = false;
};

enum class Links { kFollow, kDoNotFollow };

// A missing path (kNotFound or kPathNotFound from the system) is no error:
// the entry's kind is kMissing. With kDoNotFollow a symbolic link is kLink.
Error Look(const std::string& path, Links links, Entry& entry);
// The names in a directory, "." and ".." left out, in the system's order.
Error ListDirectory(const std::string& path, std::vector<std::string>& names);
// The text a symbolic link holds.
Error ReadLink(const std::string& path, std::string& target);
// True when the path names a regular file the system would start as a
// program.
bool IsExecutableFile(const std::string& path);

// True when this user may open the existing path in `access` (for a
// directory: list it, or create and remove files in it), by the system's
// permissions. Asks without opening, creating or locking anything; but on
// Windows, whose access lists are not read, a directory is asked for
// writing by creating an empty file in it that is gone as it is closed.
bool MayAccess(const std::string& path, Access access);

// What differs between the systems' paths and files. On Windows a path
// begins with a drive letter ("C:\") or a network share ("\\SERVER\BBS\"),
// and a read-only file cannot be replaced by renaming another over it.
#ifdef _WIN32
inline constexpr bool kDrivePaths = true;
inline constexpr bool kReadOnlyRefusesReplacement = true;
#else
inline constexpr bool kDrivePaths = false;
inline constexpr bool kReadOnlyRefusesReplacement = false;
#endif

// The error an open of the existing file for writing would give (kOk when
// it would open), asked without opening it where the system can tell. It
// counts as an open for the test hooks.
Error CheckWritable(const std::string& path, const Entry& entry);

// Opens with other programs free to read and write the file meanwhile. A
// directory is never opened, in any access: kIsDirectory (kAccessDenied on
// Windows, whose open tells no more).
Error Open(const std::string& path, Access access, Creation creation,
           Handle& handle);
// Creates a new, empty file for writing in `directory` (ending in a
// separator), named after `name` and unlike any other file there or of any
// other run on any node; `path` is set to its path. Its permission bits are
// those of any new file.
Error CreateTemporary(const std::string& directory, const std::string& name,
                      Handle& handle, std::string& path);
// Reads up to `size` bytes at `offset`; `done` is less than `size` only at
// the end of the file.
Error Read(Handle handle, std::int64_t offset, void* buffer, std::size_t size,
           std::size_t& done);
// Writes all `size` bytes at `offset` (in order, for a pipe or terminal).
Error Write(Handle handle, std::int64_t offset, const void* buffer,
            std::size_t size);
// Writes what the system holds of the file out to the disk. Devices that
// hold nothing (a pipe, /dev/null) flush without error.
Error Flush(Handle handle);
Error Truncate(Handle handle, std::int64_t length);
// The size in bytes of a regular file; 0 for anything else.
Error Size(Handle handle, std::int64_t& size);
Error SetPermissions(Handle handle, std::uint32_t permissions);
// Kestrel's inter-run lock: waits until no other Kestrel run holds the file
// (shared locks exclude only exclusive ones) and holds it until the handle
// is closed. It coordinates Kestrel runs only and never keeps another
// program from reading or writing the file. kNoLocks when the file system
// has none.
enum class LockMode { kShared, kExclusive };
Error LockForRuns(Handle handle, LockMode mode);
void Close(Handle handle);

// Puts `from` in the place of `to` at once: a reader who opens `to` meets
// the old file or the new one, never neither and never a part. `to` is a
// regular file or missing, in the same directory as `from`, and `from` is
// closed. On success `from` is gone and `to` holds its bytes; on failure
// `to` is as it was (but for the last case below) and `from` may be left
// for the caller to remove.
//
// A platform that cannot replace a file another program holds open (Windows)
// tries again for a bounded time (10 s) and then writes the new bytes into
// `to` in place: over the old bytes from the start, then `to` cut to their
// length, never emptied or cut first. A reader meanwhile may meet a mix of
// old and new bytes (each at its place), but never an empty file and never
// fewer bytes than the shorter of the two. It reports success
// only when `to` holds them all. When the write fails, the old bytes are
// written back; should that fail too, `to` holds the new bytes or a part of
// them over the old ones and is no shorter than it was.
Error Rename(const std::string& from, const std::string& to);
Error Remove(const std::string& path);
// Makes the directory's entries (a file renamed into it) durable.
Error FlushDirectory(const std::string& path);

// The kinds of operation that a test plan can make fail.
enum class Operation {
  kAny,
  kLook,  // Look, ReadLink, Size
  kList,
  kOpen,  // Open, CreateTemporary, CheckWritable
  kRead,
  kWrite,  // Write, Truncate, SetPermissions
  kFlush,  // Flush, FlushDirectory
  kLock,
  kRename,
  kRemove,
};

// Test hooks. The n-th operation of the given kind counted from the last
// TEST_ResetFaults (1 is the first) fails with `error`, and so do the
// `times` - 1 operations after it of the kind that failed (with kAny, the
// kind of the n-th operation); n = 0 fails none.
void TEST_FailNth(Operation kind, long n, Error error, long times = 1);
// The same, but the operation's system call is made first and its result
// then replaced by a failure with `system_error`, the system's own error
// number (errno on POSIX, a GetLastError code on Windows): an fsync that
// reports EIO after the data went out, a read interrupted by a signal.
// Reads, writes, flushes and locks take such a fault (on the first read,
// write, flush or lock call they make); other operations are only counted.
void TEST_FailNthAfterCall(Operation kind, long n, int system_error,
                           long times = 1);
void TEST_ResetFaults();
// How many operations of the kind have been done since the last reset.
long TEST_OperationCount(Operation kind);

}  // namespace kestrel::fs

#endif  // KESTREL_PLATFORM_FILE_SYSTEM_H_
