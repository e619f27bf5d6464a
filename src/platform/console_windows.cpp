// The console on Windows. When standard output is a console, CP437 text is
// written as UTF-16 (right whatever the console's code page), the PC colours
// are the console's own text attributes, and clearing goes through the
// console API. Redirected to a file or pipe, the exact CP437 bytes with CR LF
// line ends go out unchanged; nothing passes through the C runtime's text
// mode. NO_COLOR keeps the console's colours as they are.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/console.h"
#include "textio/text.h"

namespace kestrel {

namespace {

HANDLE Out() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE Err() { return ::GetStdHandle(STD_ERROR_HANDLE); }

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         ::GetConsoleMode(handle, &mode) != 0;
}

bool EnvironmentHas(const wchar_t* name) {
  return ::GetEnvironmentVariableW(name, nullptr, 0) > 0 ||
         ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

// Text with "\n" line ends, as the program writes it, with CR LF instead.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// Writes CP437 text with CR LF line ends to a console or a redirected handle.
void WriteTo(HANDLE handle, bool console, std::string_view text) {
  std::string bytes = WithCrLf(text);
  if (console) {
    std::u16string wide = Cp437ToUtf16(bytes);
    const auto* units = reinterpret_cast<const wchar_t*>(wide.data());
    size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
      if (!::WriteConsoleW(handle, units + done, chunk, &written, nullptr) || written == 0) {
        return;
      }
      done += written;
    }
    return;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return;  // a closed pipe: the run goes on, as with a full terminal
    }
    done += written;
  }
}

}  // namespace

TerminalConsole::TerminalConsole() {
  console_ = IsConsole(Out());
  colours_ = console_ && !EnvironmentHas(L"NO_COLOR");
  interactive_ = console_ && IsConsole(::GetStdHandle(STD_INPUT_HANDLE));
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console_ && ::GetConsoleScreenBufferInfo(Out(), &info)) {
    savedAttributes_ = info.wAttributes;
  }
}

TerminalConsole::~TerminalConsole() {
  if (colours_) ::SetConsoleTextAttribute(Out(), savedAttributes_);
}

void TerminalConsole::SetColour(int colour) {
  // The PC attribute byte: foreground 0-15, the blink bit (16) as the
  // bright background, as a console window shows a blinking DOS text.
  if (!colours_) return;
  colour &= 31;
  auto attributes = static_cast<WORD>((colour & 15) | ((colour & 16) ? BACKGROUND_INTENSITY : 0));
  ::SetConsoleTextAttribute(Out(), attributes);
}

void TerminalConsole::Write(std::string_view text) { WriteTo(Out(), console_, text); }

void TerminalConsole::ClearScreen() {
  if (!console_) return;
  HANDLE out = Out();
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(out, &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD home = {0, 0};
  DWORD done;
  ::FillConsoleOutputCharacterW(out, L' ', cells, home, &done);
  ::FillConsoleOutputAttribute(out, info.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(out, home);
}

void TerminalConsole::Error(std::string_view line) {
  if (colours_) ::SetConsoleTextAttribute(Out(), savedAttributes_);
  std::string text(line);
  text += '\n';
  WriteTo(Err(), IsConsole(Err()), text);
}

void TerminalConsole::WaitForKey() {
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (!::GetConsoleMode(in, &mode)) return;
  ::FlushConsoleInputBuffer(in);
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!::ReadConsoleInputW(in, &record, 1, &read) || read == 0) break;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
}

}  // namespace kestrel
