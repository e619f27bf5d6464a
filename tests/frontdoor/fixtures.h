// LASTCALL.BBS records for the FrontDoor tests, and the records and lines
// the step must write for the standard caller, written out by hand.
#ifndef KESTREL_TESTS_FRONTDOOR_FIXTURES_H_
#define KESTREL_TESTS_FRONTDOOR_FIXTURES_H_

#include <string>
#include <string_view>

#include "records/lastcall.h"
#include "support/test_support.h"

namespace kestrel::test {

// One 118-byte LASTCALL.BBS record. The length bytes of Name and City are
// the texts' lengths unless given; a Baud of 2400 and a Handle of "h".
inline std::string CallerBytes(std::string_view name, std::string_view city,
                               long long times, std::string_view log_on,
                               std::string_view log_off, int attribute = 0,
                               int city_length = -1) {
  std::string r(kLastCallRecordSize, '\0');
  r[0] = 1;
  r[1] = static_cast<char>(name.size());
  r.replace(2, name.size(), name);
  r[37] = 1;
  r[38] = 'h';
  r[73] = static_cast<char>(city_length < 0 ? static_cast<int>(city.size())
                                            : city_length);
  r.replace(74, city.size(), city);
  PutU16(r, 99, 2400);
  PutU32(r, 101, times);
  r[105] = 5;
  r.replace(106, 5, log_on);
  r[111] = 5;
  r.replace(112, 5, log_off);
  r[117] = static_cast<char>(attribute);
  return r;
}

inline LastCallRecord CallerRecord(const std::string& bytes) {
  LastCallRecord record;
  bytes.copy(reinterpret_cast<char*>(record.bytes.data()), kLastCallRecordSize);
  return record;
}

inline std::string Zeros(size_t n) { return std::string(n, '\0'); }
inline std::string Blanks(size_t n) { return std::string(n, ' '); }

// The standard caller: a 28-character name, on 15 June 1994 from 21:05 to
// 21:37, the 11th call.
inline constexpr std::string_view kLongName = "Bartholomew Fitzgerald-Smyth";
inline std::string StandardCaller(int attribute = 0) {
  return CallerBytes(kLongName, "Dunedin", 11, "21:05", "21:37", attribute);
}
inline constexpr const char kStandardDate[] = "06-15-1994";

// Its INBOUND.HIS record: 1994, 6, 15, 21:05, the name cut to 27 behind
// "├─»", the city, 32 minutes.
// clang-format off
inline std::string StandardHistoryRecord() {
  return std::string("\xCA\x07" "\x06\x00" "\x0F\x00" "\x15\x00"
                     "\x05\x00", 10) +
         Zeros(10) +
         "\x1E" "\xC3\xC4\xAF" "Bartholomew Fitzgerald-Smyt" +
         "\x26" "Dunedin" + Blanks(31) +
         Zeros(10) +
         std::string("\x20\x00", 2);
}
// clang-format on

// Its FrontDoor log line at 09:05:12, CR LF included.
inline constexpr const char kStandardLogLine[] =
    "+  9:05:12  \xC0\xC4User:Bartholomew Fitzgerald-Smy  from Dunedin      "
    "       \r\n";

// Its LASTCALL.FD record written into a missing file, with 2 shown calls:
// name length 28, Times 11, 32 minutes, logon at 771714300.
// clang-format off
inline std::string StandardLastCallFd() {
  return "\x1C" "Bartholomew Fitzgerald-Smyth" + Blanks(2) +
         "\x07" "Dunedin" + Blanks(33) +
         std::string("\x00\x00" "\x0B\x00" "\x20\x00" "\x00\x00"
                     "\xFC\x6C\xFF\x2D", 12) +
         Zeros(88) +
         std::string("\x02\x00", 2) +
         Zeros(50);
}
// clang-format on

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_FRONTDOOR_FIXTURES_H_
