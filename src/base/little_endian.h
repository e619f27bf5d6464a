// Little-endian integers inside the byte images of outside records.
#ifndef KESTREL_BASE_LITTLE_ENDIAN_H_
#define KESTREL_BASE_LITTLE_ENDIAN_H_

#include <cstddef>
#include <cstdint>

namespace kestrel {

// A stored 16-bit value from 32768 to 65535 stands for that value - 65536.
inline int16_t LoadI16(const unsigned char* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

inline int32_t LoadI32(const unsigned char* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) |
                              static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 |
                              static_cast<uint32_t>(bytes[3]) << 24);
}

inline void StoreI16(int16_t value, unsigned char* bytes) {
  auto bits = static_cast<uint16_t>(value);
  bytes[0] = static_cast<unsigned char>(bits & 0xFF);
  bytes[1] = static_cast<unsigned char>(bits >> 8);
}

inline void StoreI32(int32_t value, unsigned char* bytes) {
  auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) {
    bytes[i] = static_cast<unsigned char>(bits >> (8 * i) & 0xFF);
  }
}

}  // namespace kestrel

#endif  // KESTREL_BASE_LITTLE_ENDIAN_H_
