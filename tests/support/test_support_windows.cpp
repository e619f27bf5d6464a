// The test support's temporary directories, file facts and open handles
// on Windows.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/cp437.h"
#include "platform/win32.h"
#include "support/test_support.h"

namespace kestrel::test {

// Gives tests a scratch directory, file facts and a handle count through Win32 calls. Paths are
// held as CP437 strings and widened by fs::WidePath for each system call. The TempDir constructor
// builds a name from the process id and a counter, and its destructor removes the tree, ignoring
// errors.
TempDir::TempDir(const std::string& parent) {
  // Shared by all TempDir objects of the process and atomic, so that two threads never try the
  // same number.
  static std::atomic<unsigned> counter{0};
  std::wstring base;
  if (parent.empty()) {
    wchar_t temp[MAX_PATH + 1];
    DWORD size = ::GetTempPathW(MAX_PATH + 1, temp);
    if (size == 0) throw std::runtime_error("GetTempPath");
    // On success the size leaves out the closing null, so exactly the path is copied.
    base.assign(temp, size);
  } else {
    base = fs::WidePath(parent);
    if (base.back() != L'\\') base += L'\\';
  }
  // CreateDirectoryW fails on a name that exists, such as one left by an earlier process of the
  // same id; the next attempt takes the next number.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring dir = base + L"kestrel-test-" +
                       std::to_wstring(::GetCurrentProcessId()) + L"-" +
                       std::to_wstring(counter++);
    if (::CreateDirectoryW(dir.c_str(), nullptr)) {
      // wchar_t is 16 bits wide on Windows, so the units are copied one for one.
      path_ = Utf16ToCp437(std::u16string(dir.begin(), dir.end())) + "\\";
      return;
    }
  }
  throw std::runtime_error("CreateDirectory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(fs::WidePath(path_)),
                              ignored);
}

bool FileExists(const std::string& path) {
  return ::GetFileAttributesW(fs::WidePath(path).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(fs::WidePath(path).c_str(), GetFileExInfoStandard,
                              &data)) {
    return -1;
  }
  // The high half is widened before the shift, which would overflow 32 bits: high 1 and low 5 give
  // 4294967301.
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::string TreeState(const std::string& dir) {
  namespace stdfs = std::filesystem;
  stdfs::path root(fs::WidePath(dir));
  std::vector<std::string> lines;
  for (const auto& entry : stdfs::recursive_directory_iterator(root)) {
    std::error_code ignored;
    std::wstring name = stdfs::relative(entry.path(), root).wstring();
    std::string line = Utf16ToCp437(std::u16string(name.begin(), name.end()));
    line += entry.is_directory(ignored)
                ? " d"
                : " " + std::to_string(entry.file_size(ignored));
    line +=
        " " + std::to_string(
                  entry.last_write_time(ignored).time_since_epoch().count());
    lines.push_back(line);
  }
  // Sorted, because the iterator promises no order and callers compare whole strings.
  std::sort(lines.begin(), lines.end());
  std::string state;
  for (const std::string& line : lines) state += line + "\n";
  return state;
}

// The handles the process holds, files among them.
int OpenDescriptorCount() {
  DWORD handles = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
  return static_cast<int>(handles);
}

}  // namespace kestrel::test
