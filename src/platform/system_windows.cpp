// The process, clock and console on Windows: GetCommandLineW and
// GetModuleFileNameW, the time zone's local time, and the standard handles.
//
// When standard output is a console, CP437 text is written as UTF-16 with
// WriteConsoleW, right whatever the console's code page; the PC colours are
// the console's own text attributes and clearing goes through the console
// API. Redirected to a file or pipe, the exact CP437 bytes go out with
// WriteFile: nothing passes through the C runtime's text mode, so no line
// end is translated and no Ctrl-Z is handled. Lines end with CR LF either
// way.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/system.h"
#include "platform/win32.h"

namespace kestrel::os {

namespace {

std::string Cp437Of(const wchar_t* text, std::size_t size) {
  return Utf16ToCp437(std::u16string(text, text + size));
}

HANDLE StandardHandle(Stream stream) {
  return ::GetStdHandle(stream == Stream::kInput    ? STD_INPUT_HANDLE
                        : stream == Stream::kOutput ? STD_OUTPUT_HANDLE
                                                    : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         ::GetConsoleMode(handle, &mode) != 0;
}

// Writes CP437 text with "\n" line ends to a console or a redirected handle,
// with CR LF line ends.
void WriteTo(HANDLE handle, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  if (IsConsole(handle)) {
    std::u16string units = Cp437ToUtf16(bytes);
    const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
    std::size_t done = 0;
    while (done < units.size()) {
      DWORD written = 0;
      DWORD piece =
          static_cast<DWORD>(std::min<std::size_t>(units.size() - done, 8192));
      if (!::WriteConsoleW(handle, wide + done, piece, &written, nullptr) ||
          written == 0) {
        return;
      }
      done += written;
    }
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    DWORD piece =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    // A closed pipe or a full disk: the run goes on, as with a terminal.
    if (!::WriteFile(handle, bytes.data() + done, piece, &written, nullptr) ||
        written == 0) {
      return;
    }
    done += written;
  }
}

// What standard output holds until the next flush.
std::string& Pending() {
  static std::string pending;
  return pending;
}

// The console's attributes when the run began, given back at its end.
WORD SavedAttributes() {
  static const WORD saved = [] {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return ::GetConsoleScreenBufferInfo(StandardHandle(Stream::kOutput), &info)
               ? info.wAttributes
               : static_cast<WORD>(FOREGROUND_RED | FOREGROUND_GREEN |
                                   FOREGROUND_BLUE);
  }();
  return saved;
}

}  // namespace

std::string CommandTailOf(const wchar_t* command_line) {
  const wchar_t* p = command_line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  std::size_t size = 0;
  while (p[size] != L'\0') ++size;
  return Cp437Of(p, size);
}

std::string CommandTail(int, char**) {
  return CommandTailOf(::GetCommandLineW());
}

std::wstring ModuleFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = ::GetModuleFileNameW(nullptr, path.data(),
                                      static_cast<DWORD>(path.size()));
    if (size == 0) return {};
    if (size < path.size()) {
      path.resize(size);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);  // the path was cut: a longer buffer
  }
}

std::string ProgramDirectory(int, char**) {
  const std::wstring path = ModuleFileName();
  std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return Cp437Of(path.data(), slash + 1);
}

std::string CurrentDirectory() {
  DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  size = ::GetCurrentDirectoryW(size, path.data());
  if (size == 0 || size >= path.size()) return {};
  path.resize(size);
  if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return Cp437Of(path.data(), path.size());
}

std::string AbsolutePath(const std::string& path) {
  const bool drive =
      path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  const bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
  if (drive || rooted) return path;
  return CurrentDirectory() + path;
}

std::optional<std::string> Environment(const std::string& name) {
  std::u16string units = Cp437ToUtf16(name);
  std::wstring wide_name(units.begin(), units.end());
  DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) {
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(size, L'\0');
  size = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  return Cp437Of(value.data(), size);
}

// The time is read once, as UTC, and turned into local time by the time
// zone's rules, so that the offset belongs to the same moment.
LocalTime Now() {
  SYSTEMTIME utc;
  ::GetSystemTime(&utc);
  SYSTEMTIME t;
  int offset_minutes = 0;
  FILETIME utc_file, local_file;
  if (::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &t) != 0 &&
      ::SystemTimeToFileTime(&utc, &utc_file) != 0 &&
      ::SystemTimeToFileTime(&t, &local_file) != 0) {
    auto ticks = [](const FILETIME& f) {
      return static_cast<long long>(
          (static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
          f.dwLowDateTime);
    };
    constexpr long long kTicksPerMinute = 60LL * 10000000LL;  // of 100 ns
    offset_minutes = static_cast<int>((ticks(local_file) - ticks(utc_file)) /
                                      kTicksPerMinute);
  } else {
    ::GetLocalTime(&t);
  }
  LocalTime local;
  local.year = t.wYear;
  local.month = t.wMonth;
  local.day = t.wDay;
  local.hour = t.wHour;
  local.minute = t.wMinute;
  local.second = t.wSecond;
  local.utcOffsetMinutes = offset_minutes;
  return local;
}

bool IsTerminal(Stream stream) { return IsConsole(StandardHandle(stream)); }

// The console is given UTF-16 whatever its code page, so the text stays
// CP437 up to WriteTo.
bool TerminalTakesUtf8() { return false; }

void WriteOutput(std::string_view text) {
  Pending().append(text);
  if (Pending().size() >= 65536) FlushOutput();
}

void FlushOutput() {
  if (Pending().empty()) return;
  WriteTo(StandardHandle(Stream::kOutput), Pending());
  Pending().clear();
}

void SetTerminalColour(int colour) {
  FlushOutput();
  HANDLE out = StandardHandle(Stream::kOutput);
  WORD saved = SavedAttributes();
  if (colour == kTerminalColours) {
    ::SetConsoleTextAttribute(out, saved);
    return;
  }
  // The PC attribute byte on black: the foreground colour, and the blink
  // bit (16) as the bright background, as a console window shows a
  // blinking DOS text.
  colour &= 31;
  auto attributes = static_cast<WORD>(
      (colour & 15) | ((colour & 16) ? BACKGROUND_INTENSITY : 0));
  ::SetConsoleTextAttribute(out, attributes);
}

void ClearTerminal() {
  FlushOutput();
  HANDLE out = StandardHandle(Stream::kOutput);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(out, &info)) return;
  DWORD cells =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD home = {0, 0};
  DWORD done;
  ::FillConsoleOutputCharacterW(out, L' ', cells, home, &done);
  ::FillConsoleOutputAttribute(out, info.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(out, home);
}

void WriteErrorLine(std::string_view line) {
  FlushOutput();
  std::string text(line);
  text += '\n';
  WriteTo(StandardHandle(Stream::kError), text);
}

void WaitForKey() {
  FlushOutput();
  HANDLE in = StandardHandle(Stream::kInput);
  if (!IsConsole(in)) return;
  ::FlushConsoleInputBuffer(in);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!::ReadConsoleInputW(in, &record, 1, &read) || read == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace kestrel::os
