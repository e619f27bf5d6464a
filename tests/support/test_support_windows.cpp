// The test support's temporary directories and file facts on Windows.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/win32.h"
#include "support/test_support.h"

namespace kestrel::test {

TempDir::TempDir(const std::string& parent) {
  static std::atomic<unsigned> counter{0};
  std::wstring base;
  if (parent.empty()) {
    wchar_t temp[MAX_PATH + 1];
    DWORD size = ::GetTempPathW(MAX_PATH + 1, temp);
    if (size == 0) throw std::runtime_error("GetTempPath");
    base.assign(temp, size);
  } else {
    base = fs::WidePath(parent);
    if (base.back() != L'\\') base += L'\\';
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring dir = base + L"kestrel-test-" +
                       std::to_wstring(::GetCurrentProcessId()) + L"-" +
                       std::to_wstring(counter++);
    if (::CreateDirectoryW(dir.c_str(), nullptr)) {
      path_ = Utf16ToCp437(std::u16string(dir.begin(), dir.end())) + "\\";
      return;
    }
  }
  throw std::runtime_error("CreateDirectory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(fs::WidePath(path_)), ignored);
}

bool FileExists(const std::string& path) {
  return ::GetFileAttributesW(fs::WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(fs::WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return -1;
  }
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

}  // namespace kestrel::test
