// The test support's temporary directories and file facts on Windows.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/win32.h"
#include "support/test_support.h"

namespace kestrel::test {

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
