// The server's child processes and change notification on Linux:
// posix_spawn, waitpid, inotify, poll and a self-pipe that the signal
// handlers write to.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/posix.h"
#include "platform/process.h"
#include "platform/system.h"

// Runs children and gathers whatever can wake the server into one call, WaitForChanges. Signal
// handlers set a flag and put a byte into a non-blocking pipe; poll sleeps on that pipe and the
// inotify descriptor together, so a signal cannot slip in unnoticed before the sleep. A childEnded
// report only says that some child may be done; ChildEnded then asks about a particular one and
// collects it. StartWatch must fill a Watch before it is waited on, and the results in Changes
// follow the order of its directories.
extern char** environ;

namespace kestrel::os {

namespace {

// Written to by the handlers: 'c' for a child's end, 's' for a stop.
int wake_pipe[2] = {-1, -1};
// Goes from 0 to 1 and is never reset, so once a stop was asked for, later waits return without
// sleeping.
volatile sig_atomic_t stop_requested = 0;

// Runs between any two instructions of the server, so it does only async-signal-safe work and
// restores errno for the code it interrupted. A full pipe drops the byte without harm, since the
// pipe is readable already.
void OnSignal(int number) {
  int saved = errno;
  char byte = number == SIGCHLD ? 'c' : 's';
  if (number != SIGCHLD) stop_requested = 1;
  if (wake_pipe[1] != -1) {
    [[maybe_unused]] ssize_t n = ::write(wake_pipe[1], &byte, 1);
  }
  errno = saved;
}

void Handle(int number) {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_NOCLDSTOP limits SIGCHLD to children that end, not those merely suspended. SA_RESTART keeps
  // such an end from failing restartable system calls with EINTR; poll is interrupted regardless.
  action.sa_flags = number == SIGCHLD ? SA_RESTART | SA_NOCLDSTOP : 0;
  ::sigaction(number, &action, nullptr);
}

// The pipe and the handler of SIGCHLD, once.
void MakeWakePipe() {
  if (wake_pipe[0] != -1) return;
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return;
  }
  Handle(SIGCHLD);
}

// File systems whose changes made elsewhere inotify does not see: network
// shares and user-space file systems (9p and vboxsf of virtual machines).
bool IsRemoteFileSystem(const std::string& path) {
  struct statfs info;
  // A path that cannot be examined counts as remote, which makes StartWatch poll it.
  if (::statfs(path.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x01021997UL:  // 9P
    case 0x786F4256UL:  // vboxsf
    case 0x73757245UL:  // Coda
    case 0x5346414FUL:  // AFS
    case 0x00C36400UL:  // Ceph
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string OwnExecutable(int argc, char** argv) {
  std::string dir = ProgramDirectory(argc, argv);
  if (dir.empty() || argc < 1) return {};
  std::string argv0 = argv[0];
  // Without a "/" in argv0, rfind gives npos, and npos + 1 wraps to 0, so the whole word is the
  // name; "bin/kestrel" gives substr(4), "kestrel".
  return dir + argv0.substr(argv0.rfind('/') + 1);
}

bool StartChild(const std::string& program,
                const std::vector<std::string>& args,
                const std::string& directory, fs::Handle output,
                fs::Handle errors, Child& child, std::string& failure) {
  // The SIGCHLD handler must be in place before the spawn, or a child that ends at once would wake
  // nobody.
  MakeWakePipe();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, static_cast<int>(output.value), 1);
  posix_spawn_file_actions_adddup2(&actions, static_cast<int>(errors.value), 2);
  // The actions run in the child in this order before the program is executed, so a relative
  // `program` is looked up from `directory`, not from the server's own directory.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group: the terminal's Ctrl-C reaches the server only.
  posix_spawnattr_setpgroup(&attributes, 0);
  // Executing a program resets caught signals but keeps ignored ones ignored; without this the
  // child would inherit the ignored SIGPIPE of CatchStopRequests.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP |
                                            POSIX_SPAWN_SETSIGDEF |
                                            POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes,
                            argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (error != 0) {
    failure = std::strerror(error);
    return false;
  }
  child.id = pid;
  return true;
}

bool ChildEnded(Child& child, ChildEnd& end) {
  if (!child.running()) return false;
  int status = 0;
  pid_t pid;
  do {
    pid = ::waitpid(static_cast<pid_t>(child.id), &status, WNOHANG);
  } while (pid < 0 && errno == EINTR);
  // With WNOHANG, 0 means that the child is still running.
  if (pid == 0) return false;
  end = ChildEnd{};
  if (pid > 0 && WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  } else if (pid > 0) {
    end.exitCode = WEXITSTATUS(status);
  } else {
    end.exitCode = -1;  // reaped elsewhere: its end is unknown
  }
  // Once collected, the process id may be given to another process, so it must not be waited for
  // or killed again.
  child.id = -1;
  return true;
}

void KillChild(Child& child) {
  if (!child.running()) return;
  // StartChild made the child leader of its own group, so the negative id also reaches processes
  // it started there. The id stays set: ChildEnded must still collect the child.
  pid_t pid = static_cast<pid_t>(child.id);
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
}

void StartWatch(const std::vector<std::string>& directories, Watch& watch) {
  MakeWakePipe();
  watch.directories.clear();
  int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  watch.handle = fd;
  for (const std::string& path : directories) {
    WatchedDirectory dir;
    dir.path = path;
    if (fd >= 0 && !IsRemoteFileSystem(path)) {
      // IN_MODIFY is not asked for, so a file written in many pieces is reported once, at its
      // close. IN_ONLYDIR refuses a path that is not a directory, which is then polled.
      int wd = ::inotify_add_watch(
          fd, path.c_str(),
          IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
      if (wd >= 0) {
        dir.handle = wd;
        dir.notified = true;
      }
    }
    watch.directories.push_back(dir);
  }
}

void WaitForChanges(Watch& watch, int timeout_ms, Changes& changes) {
  const size_t count = watch.directories.size();
  changes.changed.assign(count, false);
  changes.names.assign(count, {});
  changes.childEnded = false;
  changes.stop = stop_requested != 0;
  bool polled = false;
  for (const WatchedDirectory& dir : watch.directories) {
    if (!dir.notified) polled = true;
  }
  // With a polled directory, -1 and 1000 both become 250, while 100 stays 100.
  if (polled && (timeout_ms < 0 || timeout_ms > kPollMilliseconds)) {
    timeout_ms = kPollMilliseconds;
  }
  pollfd fds[2] = {{wake_pipe[0], POLLIN, 0},
                   {static_cast<int>(watch.handle), POLLIN, 0}};
  // A stop signal arriving after this check has left its byte in the pipe, so poll returns at
  // once.
  if (!changes.stop) {
    int n = ::poll(fds, watch.handle >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno != EINTR) {
      // Nothing to wait on: wait as a poll would.
      struct timespec pause = {0, kPollMilliseconds * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
  }
  char bytes[64];
  ssize_t got;
  // Emptied completely, or leftover bytes would end the next wait too early. An 's' needs no
  // handling, as stop_requested carries it.
  while (wake_pipe[0] != -1 &&
         (got = ::read(wake_pipe[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      if (bytes[i] == 'c') changes.childEnded = true;
    }
  }
  if (stop_requested) changes.stop = true;
  if (watch.handle >= 0) {
    alignas(inotify_event) char buffer[16384];
    ssize_t n;
    while ((n = ::read(static_cast<int>(watch.handle), buffer, sizeof buffer)) >
           0) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Advanced before the `continue`s below, so a skipped event cannot be read again. With a
        // 16-byte header and a `len` of 16, the next event starts 32 bytes on.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        // Events were lost and this one belongs to no directory, so each is marked, with the empty
        // name that stands for any change.
        if (event->mask & IN_Q_OVERFLOW) {
          for (size_t i = 0; i < count; ++i) {
            changes.changed[i] = true;
            changes.names[i].push_back("");
          }
          continue;
        }
        // Does not end at the first match: two paths to the same directory share one watch
        // descriptor.
        for (size_t i = 0; i < count; ++i) {
          WatchedDirectory& dir = watch.directories[i];
          if (!dir.notified || dir.handle != event->wd) continue;
          std::string name = event->len ? std::string(event->name) : "";
          // A regular file just created is reported when it is closed
          // after writing.
          if ((event->mask & (IN_CREATE | IN_ISDIR)) == IN_CREATE &&
              !name.empty()) {
            // lstat does not follow links, so a new symbolic link, which no writing will close, is
            // reported now, as is a name that has already vanished.
            struct stat info;
            if (::lstat((dir.path + "/" + name).c_str(), &info) == 0 &&
                S_ISREG(info.st_mode)) {
              continue;
            }
          }
          changes.changed[i] = true;
          changes.names[i].push_back(name);
          if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            // The directory itself went: look at it by polling from now.
            dir.notified = false;
          }
        }
      }
    }
  }
  // Marks polled directories on every return, whatever ended the wait, including one that lost its
  // watch just above.
  for (size_t i = 0; i < count; ++i) {
    if (!watch.directories[i].notified) {
      changes.changed[i] = true;
      changes.names[i].push_back("");
    }
  }
}

void CatchStopRequests() {
  MakeWakePipe();
  Handle(SIGTERM);
  Handle(SIGINT);
  // A log reader that went away costs the log line, not the server.
  ::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stop_requested != 0; }

std::int64_t MonotonicMilliseconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // 12 s and 345678901 ns give 12345.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string FileIdentity(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return {};
  // An inode number can be reused after a removal, so the change time and size are included;
  // writing to the file in place therefore alters the text as well.
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
         std::to_string(info.st_ctim.tv_sec) + "." +
         std::to_string(info.st_ctim.tv_nsec) + ":" +
         std::to_string(info.st_size);
}

fs::Error RemoveEmptyDirectory(const std::string& path) {
  if (::rmdir(path.c_str()) == 0) return fs::Error::kOk;
  return fs::ErrorOfErrno(errno);
}

}  // namespace kestrel::os
