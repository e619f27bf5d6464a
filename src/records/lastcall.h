// LASTCALL.BBS, RemoteAccess's last-callers file in the RAPATH directory:
// 118-byte records, record 1 at offset 0, no header; the file length / 118
// is the number of records. Little-endian. Kestrel never writes it.
//   offset   0, 1 byte:  Line (not used)
//   offset   1, 36:      Name, length byte + 35 characters
//   offset  37, 36:      Handle, length byte + 35 characters
//   offset  73, 26:      City, length byte + 25 characters
//   offset  99, 2:       Baud, 16-bit word
//   offset 101, 4:       Times, 32-bit signed (1 on a first call)
//   offset 105, 6:       LogOn "hh:mm", length byte + 5 characters
//   offset 111, 6:       LogOff "hh:mm", length byte + 5 characters
//   offset 117, 1 byte:  Attribute, 1 marks a hidden record
// A record that lies partly beyond the end of the file is completed with
// zero bytes.
#ifndef KESTREL_RECORDS_LASTCALL_H_
#define KESTREL_RECORDS_LASTCALL_H_

#include <array>
#include <cstdint>
#include <string>

#include "base/settings.h"

namespace kestrel {

inline constexpr size_t kLastCallRecordSize = 118;
inline constexpr const char kLastCallFileName[] = "lastcall.bbs";

struct LastCallRecord {
  std::array<uint8_t, kLastCallRecordSize> bytes{};

  uint8_t NameLength() const { return bytes[1]; }
  uint8_t CityLength() const { return bytes[73]; }
  // The first n characters of the field, n its length byte (a length above
  // the field's capacity gives the whole field).
  std::string Name() const { return Text(1, 35); }
  std::string Handle() const { return Text(37, 35); }
  std::string City() const { return Text(73, 25); }
  uint16_t Baud() const { return static_cast<uint16_t>(bytes[99] | bytes[100] << 8); }
  int32_t Times() const {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[101]) |
                                static_cast<uint32_t>(bytes[102]) << 8 |
                                static_cast<uint32_t>(bytes[103]) << 16 |
                                static_cast<uint32_t>(bytes[104]) << 24);
  }
  // The 5 stored characters; the length byte is not consulted.
  std::string LogOn() const { return std::string(reinterpret_cast<const char*>(&bytes[106]), 5); }
  std::string LogOff() const { return std::string(reinterpret_cast<const char*>(&bytes[112]), 5); }
  uint8_t Attribute() const { return bytes[117]; }
  bool Hidden() const { return bytes[117] == 1; }

 private:
  std::string Text(size_t offset, size_t capacity) const {
    size_t n = bytes[offset] < capacity ? bytes[offset] : capacity;
    return std::string(reinterpret_cast<const char*>(&bytes[offset + 1]), n);
  }
};

// RAPATH + "lastcall.bbs", with a "/" between them unless RAPATH ends in
// "/" or "\".
std::string LastCallPath(const Settings& settings);

}  // namespace kestrel

#endif  // KESTREL_RECORDS_LASTCALL_H_
