// What the server (kestrel --serve) needs of the operating system beyond a
// run's: child processes started without a shell, change notification on
// the node directories, a monotonic clock and the request to stop. One
// implementation file per platform (process_posix.cpp).
#ifndef KESTREL_PLATFORM_PROCESS_H_
#define KESTREL_PLATFORM_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kestrel::os {

// The path to start this same executable as, so that its program directory
// is this run's: the path it was started as (symbolic links not resolved).
// Empty when it cannot be found.
std::string OwnExecutable(int argc, char** argv);

// A running child process.
struct Child {
  std::intptr_t id = -1;      // the process id, or its handle
  std::intptr_t thread = -1;  // Windows: the main thread's handle
  bool running() const { return id != -1; }
};

// Starts `program` with the argument words `args` (after its own name) in
// the directory `directory`: standard input from the null device, standard
// output and standard error into the open files `output` and `errors`. No
// shell takes part; each word reaches the child as one argument. The child
// does not get the console's Ctrl-C, nor the signals sent to the server.
// False with `failure` (the system's words) when it could not be started.
bool StartChild(const std::string& program,
                const std::vector<std::string>& args,
                const std::string& directory, fs::Handle output,
                fs::Handle errors, Child& child, std::string& failure);

// How a child ended.
struct ChildEnd {
  int exitCode = 0;  // its exit code, when not ended by a signal
  int signal = 0;    // the signal that ended it (POSIX), or 0
};

// When the child has ended: true, `end` set and the child released.
bool ChildEnded(Child& child, ChildEnd& end);
// Ends the child at once (it cannot catch this).
void KillChild(Child& child);

// Change notification on a set of directories.
struct WatchedDirectory {
  std::string path;
  bool notified = false;  // the system reports changes to it; otherwise it
                          // is polled
  std::intptr_t handle = -1;
};
struct Watch {
  std::vector<WatchedDirectory> directories;
  std::intptr_t handle = -1;
};

// Starts watching the directories for files created, written, renamed or
// removed. A directory on a network or user-space file system, or one the
// system will not watch, is polled instead.
void StartWatch(const std::vector<std::string>& directories, Watch& watch);

// What ended a wait.
struct Changes {
  // For each directory: something in it may have changed. Polled
  // directories are marked at each poll.
  std::vector<bool> changed;
  // For each directory: the names the system reported (empty when it
  // reports no names; then anything may have changed).
  std::vector<std::vector<std::string>> names;
  bool childEnded = false;  // some child may have ended
  bool stop = false;        // SIGTERM, SIGINT, Ctrl-C or the console closed
};

// How often a directory without notification is looked at.
inline constexpr int kPollMilliseconds = 250;

// Waits until a watched directory changes, a child started by StartChild
// ends, the stop is requested, or `timeout_ms` pass (-1: no limit; polled
// directories shorten it to kPollMilliseconds).
void WaitForChanges(Watch& watch, int timeout_ms, Changes& changes);

// From here on SIGTERM and SIGINT (Windows: Ctrl-C, Ctrl-Break, the
// console's close, the log-off or shut-down) ask the server to stop
// instead of ending it; WaitForChanges reports them. A closed standard
// output (SIGPIPE) no longer ends it either.
void CatchStopRequests();
bool StopRequested();

// Milliseconds from an arbitrary start, never going back.
std::int64_t MonotonicMilliseconds();

// A text that changes whenever the path names another file or the file was
// replaced (renamed over, removed and created again); empty when missing.
std::string FileIdentity(const std::string& path);

// Removes an empty directory.
fs::Error RemoveEmptyDirectory(const std::string& path);

}  // namespace kestrel::os

#endif  // KESTREL_PLATFORM_PROCESS_H_
