// A reader of a bulletin as a BBS on another node reads it: it opens the
// file sharing read and write but not its deletion (as a DOS program's open
// in a DOS box does), reads it whole, holds it open for HOLD milliseconds
// and lets go of it for PAUSE milliseconds, again and again until the file
// STOP exists. With PAUSE 0 it opens the file once and reads it again and
// again from the start while it holds it, until STOP exists.
//
// OUT.ready is made after the first read. Every different text it read
// goes to OUT.1, OUT.2 ..., in the order first read; OUT holds the number
// of reads and the number of refused opens.
//
//   bulletin_reader PATH HOLD PAUSE STOP OUT
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const char* text) {
  std::wstring wide;
  for (const char* p = text; *p != '\0'; ++p)
    wide.push_back(static_cast<unsigned char>(*p));
  return wide;
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWhole(HANDLE file) {
  std::string bytes;
  char piece[4096];
  OVERLAPPED at = {};
  for (;;) {
    DWORD read = 0;
    at.Offset = static_cast<DWORD>(bytes.size());
    if (!::ReadFile(file, piece, sizeof piece, &read, &at) || read == 0) break;
    bytes.append(piece, read);
  }
  return bytes;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: bulletin_reader PATH HOLD PAUSE STOP OUT\n", stderr);
    return 2;
  }
  std::wstring path = Wide(argv[1]);
  DWORD hold = static_cast<DWORD>(std::atol(argv[2]));
  DWORD pause = static_cast<DWORD>(std::atol(argv[3]));
  std::wstring stop = Wide(argv[4]);
  std::string out = argv[5];
  std::vector<std::string> seen;
  long reads = 0;
  long refused = 0;
  auto note = [&](const std::string& bytes) {
    if (reads++ == 0) WriteWhole(out + ".ready", "");
    for (const std::string& s : seen) {
      if (s == bytes) return;
    }
    seen.push_back(bytes);
  };
  while (!Exists(stop)) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      ++refused;
      ::Sleep(1);
      continue;
    }
    note(ReadWhole(file));
    if (pause == 0) {
      while (!Exists(stop)) {
        ::Sleep(hold);
        note(ReadWhole(file));
      }
      note(ReadWhole(file));  // the file as it was left
    } else {
      ::Sleep(hold);
    }
    ::CloseHandle(file);
    if (pause != 0) ::Sleep(pause);
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    if (!WriteWhole(out + "." + std::to_string(i + 1), seen[i])) return 1;
  }
  return WriteWhole(out, std::to_string(reads) + " " + std::to_string(refused))
             ? 0
             : 1;
}
