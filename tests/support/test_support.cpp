#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestrel::test {

InDirectory::InDirectory(const std::string& dir)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() {
  // The error_code form keeps a failed return from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool CleanUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (length == 1 && ((lead < 0x20 && lead != '\n') || lead == 0x7F))
      return false;
    if (length == 2 && lead < 0xC2) return false;  // overlong
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return false;
    }
    i += length;
  }
  return true;
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

FatalError FatalErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const FatalError& error) {
    return error;
  }
  return FatalError(kNoFatalError, "");
}

std::string FatalMessageOf(const std::function<void()>& call) {
  return FatalErrorOf(call).message();
}

std::string WithoutTime(std::string page) {
  const size_t start = page.find("<time datetime=");
  const size_t end = page.find("</time>", start);
  if (start != std::string::npos && end != std::string::npos) {
    page.erase(start, end - start);
  }
  const size_t stamp = page.rfind("<!-- kestrel ");
  if (stamp != std::string::npos) page.resize(stamp);
  return page;
}

}  // namespace kestrel::test
