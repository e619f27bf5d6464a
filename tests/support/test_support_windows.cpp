// The test support's contact with Windows: temporary directories, file
// facts and the real kestrel.exe started as a process with redirected
// standard handles.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "support/test_support.h"
#include "textio/text.h"

namespace kestrel::test {

namespace {

std::wstring Wide(const std::string& text) {
  std::u16string units = Cp437ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

std::string Narrow(const std::wstring& text) {
  return Utf16ToCp437(std::u16string(text.begin(), text.end()));
}

// A handle the started process inherits, or INVALID_HANDLE_VALUE.
HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(Wide(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The command line: the program quoted, then each argument as it stands
// (Kestrel reads the raw command tail, so nothing is quoted for it).
std::wstring CommandLine(const std::string& binary, const std::vector<std::string>& args) {
  std::wstring line = L"\"" + Wide(binary) + L"\"";
  for (const std::string& arg : args) line += L" " + Wide(arg);
  return line;
}

// The process's environment with `env` ("NAME=value") added.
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

struct Started {
  HANDLE process;
  HANDLE thread;
};

Started Start(const std::string& binary, const std::vector<std::string>& args,
              const std::string& cwd, const std::vector<std::string>& env, HANDLE in,
              HANDLE out, HANDLE err, DWORD flags) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info = {};
  std::wstring line = CommandLine(binary, args);
  std::wstring environment = Environment(env);
  std::wstring dir = Wide(cwd);
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                        flags | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        dir.c_str(), &startup, &info)) {
    throw std::runtime_error("CreateProcess " + binary);
  }
  return {info.hProcess, info.hThread};
}

int WaitForExit(const Started& started) {
  ::WaitForSingleObject(started.process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(started.process, &code);
  ::CloseHandle(started.thread);
  ::CloseHandle(started.process);
  return static_cast<int>(code);
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  wchar_t base[MAX_PATH + 1];
  DWORD size = ::GetTempPathW(MAX_PATH + 1, base);
  if (size == 0) throw std::runtime_error("GetTempPath");
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring dir = std::wstring(base, size) + L"kestrel-test-" +
                       std::to_wstring(::GetCurrentProcessId()) + L"-" +
                       std::to_wstring(counter++);
    if (::CreateDirectoryW(dir.c_str(), nullptr)) {
      path_ = Narrow(dir) + "\\";
      return;
    }
  }
  throw std::runtime_error("CreateDirectory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(Wide(path_)), ignored);
}

bool FileExists(const std::string& path) {
  return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

ProcessResult RunProcess(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& cwd, const std::vector<std::string>& env) {
  TempDir capture;
  std::string out_path = capture / "out", err_path = capture / "err";
  HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  ProcessResult result;
  try {
    result.exit_code = WaitForExit(Start(binary, args, cwd, env, in, out, err, 0));
  } catch (...) {
    ::CloseHandle(in);
    ::CloseHandle(out);
    ::CloseHandle(err);
    throw;
  }
  ::CloseHandle(in);
  ::CloseHandle(out);
  ::CloseHandle(err);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  return result;
}

std::vector<int> RunTogether(const std::string& binary, const std::vector<TogetherRun>& runs,
                             const std::string& cwd) {
  // Every run is created suspended and all are let go at once.
  std::vector<Started> started;
  HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  for (const TogetherRun& run : runs) {
    HANDLE out = Inheritable(run.output, GENERIC_WRITE, CREATE_ALWAYS);
    started.push_back(Start(binary, run.args, cwd, {}, in, out, out, CREATE_SUSPENDED));
    ::CloseHandle(out);
  }
  ::CloseHandle(in);
  for (const Started& s : started) ::ResumeThread(s.thread);
  std::vector<int> codes;
  for (const Started& s : started) codes.push_back(WaitForExit(s));
  return codes;
}

std::string InstallKestrel(const std::string& dir) {
  std::string target = dir + "kestrel.exe";
  if (!::CopyFileW(Wide(KESTREL_BINARY).c_str(), Wide(target).c_str(), FALSE)) {
    throw std::runtime_error("cannot copy kestrel.exe to " + dir);
  }
  return target;
}

}  // namespace kestrel::test
