#include "support/test_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestrel::test {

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

void PutU16(std::string& bytes, size_t offset, int value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& bytes, size_t offset, long long value) {
  if (bytes.size() < offset + 4) bytes.resize(offset + 4, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

int GetI16(std::string_view bytes, size_t offset) {
  auto lo = static_cast<unsigned char>(bytes.at(offset));
  auto hi = static_cast<unsigned char>(bytes.at(offset + 1));
  return static_cast<int16_t>(lo | hi << 8);
}

long long GetI32(std::string_view bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = v << 8 | static_cast<unsigned char>(bytes.at(offset + static_cast<size_t>(i)));
  }
  return static_cast<int32_t>(v);
}

}  // namespace kestrel::test
