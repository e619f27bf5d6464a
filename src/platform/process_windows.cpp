// What Windows tells a run about itself: the command tail and the program
// directory.
#include <windows.h>

#include <string>

#include "textio/text.h"

namespace kestrel {

namespace {

std::string Cp437Of(const wchar_t* text, size_t size) {
  std::u16string units(text, text + size);
  return Utf16ToCp437(units);
}

}  // namespace

// The command line as the process got it, less the program name (quoted or
// not, as Windows itself reads it): the raw tail, quotes and all, so that
// the C runtime's quoting rules change nothing.
std::string CommandTailOf(const wchar_t* command_line) {
  const wchar_t* p = command_line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  size_t size = 0;
  while (p[size] != L'\0') ++size;
  return Cp437Of(p, size);
}

// The directory of the running kestrel.exe as Windows reports it, with its
// trailing "\"; empty when Windows does not say.
std::string ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (size == 0) return {};
    if (size < path.size()) {
      path.resize(size);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);  // a long path: the name was cut
  }
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return Cp437Of(path.data(), slash + 1);
}

}  // namespace kestrel
