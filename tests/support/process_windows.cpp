// Starting kestrel.exe (or any program) as a process of its own on Windows,
// with its standard handles redirected to files.
#include <windows.h>

#include <map>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/win32.h"
#include "support/process.h"
#include "support/test_support.h"

namespace kestrel::test {

namespace {

// A text as it stands, in UTF-16.
std::wstring Wide(const std::string& text) {
  std::u16string units = Cp437ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

// A handle the started process inherits: `name` opened, or NUL.
HANDLE Inheritable(const std::string& name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE handle =
      ::CreateFileW(fs::WidePath(name.empty() ? "NUL" : name).c_str(), access,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open " + name);
  return handle;
}

// The command line: the program quoted, then each argument as it stands,
// since Kestrel reads the raw command tail.
std::wstring CommandLine(const Launch& launch) {
  std::wstring line = L"\"" + fs::WidePath(launch.program) + L"\"";
  for (const std::string& arg : launch.args) line += L" " + Wide(arg);
  return line;
}

// This process's environment with `env` ("NAME=value") added.
std::wstring Environment(const std::vector<std::string>& env) {
  std::wstring block;
  wchar_t* current = ::GetEnvironmentStringsW();
  for (const wchar_t* p = current; *p != L'\0'; p += wcslen(p) + 1) {
    block += p;
    block.push_back(L'\0');
  }
  ::FreeEnvironmentStringsW(current);
  for (const std::string& e : env) {
    block += Wide(e);
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// The started processes by id, until they are waited for.
std::map<int, HANDLE>& Processes() {
  static std::map<int, HANDLE> processes;
  return processes;
}

// Starts the process; with `suspended` its first thread waits until it is
// resumed, and is returned in `thread`.
int StartProcess(const Launch& launch, bool suspended, HANDLE* thread) {
  HANDLE in = Inheritable("", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable(launch.output, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = !launch.errors.empty() && launch.errors == launch.output
                   ? out
                   : Inheritable(launch.errors, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info = {};
  std::wstring line = CommandLine(launch);
  std::wstring environment = Environment(launch.env);
  std::wstring dir = fs::WidePath(launch.cwd);
  BOOL started = ::CreateProcessW(
      nullptr, line.data(), nullptr, nullptr, TRUE,
      CREATE_UNICODE_ENVIRONMENT | (suspended ? CREATE_SUSPENDED : 0),
      environment.data(), dir.c_str(), &startup, &info);
  ::CloseHandle(in);
  ::CloseHandle(out);
  if (err != out) ::CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + launch.program);
  if (thread != nullptr) {
    *thread = info.hThread;
  } else {
    ::CloseHandle(info.hThread);
  }
  Processes()[static_cast<int>(info.dwProcessId)] = info.hProcess;
  return static_cast<int>(info.dwProcessId);
}

}  // namespace

// The gate of POSIX is not needed here: RunTogether starts its processes
// suspended and resumes them all at once.
int Start(const Launch& launch, const int*) {
  return StartProcess(launch, false, nullptr);
}

int Wait(int pid) {
  auto found = Processes().find(pid);
  if (found == Processes().end()) throw std::runtime_error("no such process");
  HANDLE process = found->second;
  Processes().erase(found);
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return static_cast<int>(code);
}

std::vector<int> RunTogether(const std::string& program,
                             const std::vector<TogetherRun>& runs,
                             const std::string& cwd) {
  std::vector<int> pids;
  std::vector<HANDLE> threads;
  for (const TogetherRun& run : runs) {
    HANDLE thread;
    pids.push_back(StartProcess(
        {program, run.args, cwd, run.output, run.output, {}}, true, &thread));
    threads.push_back(thread);
  }
  for (HANDLE thread : threads) {
    ::ResumeThread(thread);  // all go
    ::CloseHandle(thread);
  }
  std::vector<int> codes;
  for (int pid : pids) codes.push_back(Wait(pid));
  return codes;
}

std::string InstallKestrel(const std::string& dir) {
  std::string target = dir + "kestrel.exe";
  if (!::CopyFileW(fs::WidePath(KESTREL_BINARY).c_str(),
                   fs::WidePath(target).c_str(), FALSE)) {
    throw std::runtime_error("cannot copy kestrel.exe to " + dir);
  }
  return target;
}

}  // namespace kestrel::test
