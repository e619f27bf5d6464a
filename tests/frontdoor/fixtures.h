// LASTCALL.BBS records for the FrontDoor tests, and the records and lines
// the step must write for the standard caller, written out by hand.
#ifndef KESTREL_TESTS_FRONTDOOR_FIXTURES_H_
#define KESTREL_TESTS_FRONTDOOR_FIXTURES_H_

#include <string>
#include <string_view>

#include "records/lastcall.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel::test {

// One LASTCALL.BBS record with a Baud of 2400 and a Handle of "h". The
// length byte of City is the city's length unless given.
inline std::string CallerBytes(std::string_view name, std::string_view city,
                               long long times, std::string_view log_on,
                               std::string_view log_off, int attribute = 0,
                               int city_length = -1) {
  return LastCallRecordBytes(
      TestCaller(std::string(name))
          .Handle("h")
          .City(std::string(city), city_length)
          .Times(times)
          .Span(std::string(log_on), std::string(log_off))
          .Attribute(attribute));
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
