// The server's child processes and change notification on Windows:
// CreateProcessW without a shell, FindFirstChangeNotificationW, one
// WaitForMultipleObjects over the directories, the children and the stop
// event, and a console control handler for Ctrl-C and the console's close.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/win32.h"

namespace kestrel::os {

namespace {

// Starts, collects and kills child processes, watches directories and turns console control events
// into a stop request. StartChild puts the process handle both in the Child and in the shared
// list; WaitForChanges waits on that list together with the directory handles of StartWatch and
// the stop event, and reports just that some child has ended. ChildEnded must then be asked about
// each child to find which one, and takes its handle off the list. CatchStopRequests has to run
// before a stop can wake the wait. The list has no lock, so these calls belong on one thread.
HANDLE stop_event = nullptr;
// Kept beside the event so that a stop is known even when no event exists. Windows runs the
// control handler on a thread of its own, hence the interlocked access.
volatile LONG stop_requested = 0;
// The processes of the running children, for WaitForChanges.
std::vector<HANDLE> children;

std::wstring Wide(const std::string& text) {
  std::u16string units = Cp437ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

// Windows allocates the text and stores its address through the cast pointer, so it is freed here.
// The final full stop and line end are cut so that the text fits inside a longer message; with no
// text, code 2 gives "error 2".
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  DWORD size = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (size != 0 && text != nullptr) {
    message = Utf16ToCp437(std::u16string(text, text + size));
    ::LocalFree(text);
  }
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' ||
          message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

// The flag is set before the event, so a waiter woken by the event already finds it. TRUE keeps
// Ctrl-C from reaching the default handler, which would end the process.
BOOL WINAPI OnControl(DWORD) {
  ::InterlockedExchange(&stop_requested, 1);
  if (stop_event != nullptr) ::SetEvent(stop_event);
  return TRUE;
}

// Makes a second handle that a child can inherit and leaves the caller's own as it was. The caller
// closes the copy; it is null when duplication fails.
HANDLE Inheritable(fs::Handle handle) {
  HANDLE copy = nullptr;
  ::DuplicateHandle(
      ::GetCurrentProcess(), reinterpret_cast<HANDLE>(handle.value),
      ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}

bool IsRemote(const std::string& path) {
  std::wstring wide = fs::WidePath(path);
  if (wide.rfind(L"\\\\", 0) == 0 && wide.rfind(L"\\\\?\\", 0) != 0) {
    return true;  // \\server\share
  }
  std::wstring root = wide.rfind(L"\\\\?\\", 0) == 0 ? wide.substr(4) : wide;
  // Without a drive letter the path is relative or rooted, and the full path supplies the drive.
  // If that fails or does not fit in the buffer, the directory counts as local.
  if (root.size() < 2 || root[1] != L':') {
    wchar_t full[MAX_PATH];
    DWORD size = ::GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    if (size == 0 || size >= MAX_PATH) return false;
    root = full;
  }
  // What \\?\UNC\server\share leaves once its first four characters are gone.
  if (root.rfind(L"UNC\\", 0) == 0) return true;
  if (root.size() < 2 || root[1] != L':') return false;
  root = root.substr(0, 2) + L"\\";
  return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

}  // namespace

std::string OwnExecutable(int, char**) {
  const std::wstring path = ModuleFileName();
  if (path.empty()) return {};
  return Utf16ToCp437(std::u16string(path.begin(), path.end()));
}

bool StartChild(const std::string& program,
                const std::vector<std::string>& args,
                const std::string& directory, fs::Handle output,
                fs::Handle errors, Child& child, std::string& failure) {
  // The command line is the program's name in quotes and the words with a
  // blank between them: the child's command tail is the request's words.
  std::string line = "\"" + program + "\"";
  // Words are not quoted: {"a", "b c"} reaches the child as a b c, and the boundary between the
  // two is lost.
  for (const std::string& arg : args) line += " " + arg;
  // CreateProcessW may write into its command line, so it needs this modifiable buffer and not a
  // constant string.
  std::wstring command = Wide(line);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE null_input =
      ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE out = Inheritable(output);
  HANDLE err = Inheritable(errors);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::wstring wide_program = fs::WidePath(program);
  std::wstring wide_directory = fs::WidePath(directory);
  // Its own process group: the console's Ctrl-C reaches the server only.
  BOOL started =
      ::CreateProcessW(wide_program.c_str(), command.data(), nullptr, nullptr,
                       TRUE, CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW,
                       nullptr, wide_directory.c_str(), &startup, &process);
  // Read before the handles are closed, since those calls can replace the thread's last error.
  DWORD error = started ? 0 : ::GetLastError();
  if (null_input != INVALID_HANDLE_VALUE) ::CloseHandle(null_input);
  // The child has its own copies by now. Left open, these would be inherited by later children
  // too, and the reader of a pipe would not see its end.
  if (out != nullptr) ::CloseHandle(out);
  if (err != nullptr) ::CloseHandle(err);
  if (!started) {
    failure = SystemMessage(error);
    return false;
  }
  child.id = reinterpret_cast<std::intptr_t>(process.hProcess);
  child.thread = reinterpret_cast<std::intptr_t>(process.hThread);
  // The same handle as in child.id, not a duplicate: ChildEnded closes it once for both.
  children.push_back(process.hProcess);
  return true;
}

bool ChildEnded(Child& child, ChildEnd& end) {
  if (!child.running()) return false;
  HANDLE process = reinterpret_cast<HANDLE>(child.id);
  // A timeout of zero makes this a poll: a child still running leaves both arguments untouched.
  if (::WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  end = ChildEnd{};
  end.exitCode = static_cast<int>(code);
  // The handle must leave the list before it is closed, or the next WaitForChanges would wait on
  // an invalid handle and fail.
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == process) {
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  ::CloseHandle(process);
  if (child.thread != -1) ::CloseHandle(reinterpret_cast<HANDLE>(child.thread));
  child = Child{};
  return true;
}

// Termination is only begun here and the handles stay open; ChildEnded still has to collect the
// child, normally with exit code 1.
void KillChild(Child& child) {
  if (!child.running()) return;
  ::TerminateProcess(reinterpret_cast<HANDLE>(child.id), 1);
}

void StartWatch(const std::vector<std::string>& directories, Watch& watch) {
  watch.directories.clear();
  for (const std::string& path : directories) {
    WatchedDirectory dir;
    dir.path = path;
    // A remote directory, or one whose notification cannot be set up, is still stored without a
    // handle, so indexes keep matching the input and WaitForChanges polls it.
    if (!IsRemote(path)) {
      HANDLE handle = ::FindFirstChangeNotificationW(
          fs::WidePath(path).c_str(), FALSE,
          FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
              FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
      if (handle != INVALID_HANDLE_VALUE) {
        dir.handle = reinterpret_cast<std::intptr_t>(handle);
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
  changes.stop = StopRequested();
  bool polled = false;
  std::vector<HANDLE> handles;
  std::vector<int> owner;  // directory index, -1 a child, -2 the stop
  for (size_t i = 0; i < count; ++i) {
    const WatchedDirectory& dir = watch.directories[i];
    if (!dir.notified) {
      polled = true;
      continue;
    }
    handles.push_back(reinterpret_cast<HANDLE>(dir.handle));
    owner.push_back(static_cast<int>(i));
  }
  for (HANDLE process : children) {
    handles.push_back(process);
    owner.push_back(-1);
  }
  if (stop_event != nullptr) {
    handles.push_back(stop_event);
    owner.push_back(-2);
  }
  // One directory without notification limits the whole wait: an endless or longer timeout is cut
  // to the poll interval, a shorter one stays.
  if (polled && (timeout_ms < 0 || timeout_ms > kPollMilliseconds)) {
    timeout_ms = kPollMilliseconds;
  }
  // Windows waits on at most 64 handles, and the surplus is cut from the end, where the stop event
  // stands. The short timeout and the flag read after the wait still let a stop through.
  if (handles.size() > MAXIMUM_WAIT_OBJECTS) {
    handles.resize(MAXIMUM_WAIT_OBJECTS);
    if (timeout_ms < 0 || timeout_ms > kPollMilliseconds) {
      timeout_ms = kPollMilliseconds;
    }
    polled = true;
  }
  if (!changes.stop) {
    DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    // A wait on no handles would fail at once, so the thread sleeps instead. WAIT_TIMEOUT lies
    // outside the range tested below, so no handle is examined.
    DWORD first =
        handles.empty()
            ? (::Sleep(wait == INFINITE ? kPollMilliseconds : wait),
               WAIT_TIMEOUT)
            : ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                       handles.data(), FALSE, wait);
    if (first >= WAIT_OBJECT_0 && first < WAIT_OBJECT_0 + handles.size()) {
      // Every handle that is signalled now, not only the first.
      for (size_t i = 0; i < handles.size(); ++i) {
        if (::WaitForSingleObject(handles[i], 0) != WAIT_OBJECT_0) continue;
        if (owner[i] >= 0) {
          // Rearmed before returning, so a change made after this point signals the handle again
          // for the next call.
          changes.changed[static_cast<size_t>(owner[i])] = true;
          ::FindNextChangeNotification(handles[i]);
        } else if (owner[i] == -1) {
          changes.childEnded = true;
        }
      }
    }
  }
  changes.stop = StopRequested();
  // When polling, every directory is reported, even if a child ended the wait early: with one
  // remote directory among three, all three are true. An entry means "look again", not a proven
  // change.
  for (size_t i = 0; i < count; ++i) {
    if (!watch.directories[i].notified || polled) changes.changed[i] = true;
  }
}

void CatchStopRequests() {
  if (stop_event == nullptr) {
    // Manual reset: once set, the event stays signalled and ends every later wait too. It is
    // created before the handler is registered, so the handler finds it.
    stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

bool StopRequested() {
  return ::InterlockedCompareExchange(&stop_requested, 0, 0) != 0;
}

std::int64_t MonotonicMilliseconds() {
  LARGE_INTEGER frequency, now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  // Ticks per millisecond divide the counter: at 10,000,000 ticks a second, 25,000,000 ticks give
  // 2500. Only differences between two readings mean anything.
  return static_cast<std::int64_t>(now.QuadPart / (frequency.QuadPart / 1000));
}

// Opens with no access rights, enough for metadata; the flags admit directories and take a link
// itself, not its target. The result is for comparing only, and is empty on failure. The
// separators keep 1 and 23 distinct from 12 and 3.
std::string FileIdentity(const std::string& path) {
  HANDLE handle = ::CreateFileW(
      fs::WidePath(path).c_str(), 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
      nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info = {};
  BOOL ok = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!ok) return {};
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string(info.nFileIndexHigh) + "." +
         std::to_string(info.nFileIndexLow) + ":" +
         std::to_string(info.ftLastWriteTime.dwHighDateTime) + "." +
         std::to_string(info.ftLastWriteTime.dwLowDateTime) + ":" +
         std::to_string(info.ftCreationTime.dwHighDateTime) + "." +
         std::to_string(info.ftCreationTime.dwLowDateTime) + ":" +
         std::to_string(info.nFileSizeLow);
}

// Windows refuses a directory that still has entries, so no contents are lost; the refusal comes
// back as an error.
fs::Error RemoveEmptyDirectory(const std::string& path) {
  if (::RemoveDirectoryW(fs::WidePath(path).c_str())) return fs::Error::kOk;
  return fs::ErrorOfWindows(::GetLastError());
}

}  // namespace kestrel::os
