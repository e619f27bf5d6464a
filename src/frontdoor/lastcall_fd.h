// LASTCALL.FD, FrontDoor's last-caller record in the FRODOPATH directory:
// one 224-byte record at offset 0, little-endian, 16-bit values signed. The
// fields Kestrel sets; every other byte keeps the value it had:
//   offset   0, 31 bytes: name, length byte + 30 characters: the first 30
//                         characters of the caller's name, blanks to 30;
//                         the length byte counts the characters copied
//   offset  31, 41 bytes: city, length byte + 40 characters: the caller's
//                         city (at most 25 characters), blanks to 40; the
//                         length byte counts the characters copied
//   offset  72,  2 bytes: 0
//   offset  74,  2 bytes: the low 16 bits of the caller's Times
//   offset  76,  2 bytes: call duration in minutes
//   offset  78,  2 bytes: kept
//   offset  80,  4 bytes: logon timestamp, 32-bit signed: seconds from
//                         1 January 1970 00:00 to the LogOn time on today's
//                         date, no time zone or daylight saving adjustment
//   offset  84, 88 bytes: kept
//   offset 172,  2 bytes: shown-call count, its low 16 bits
//   offset 174, 50 bytes: kept
// Name and city bytes are copied unchanged. A file shorter than 224 bytes
// reads as if completed with zero bytes.
//
// The layout lives with the FrontDoor step, the only code that writes it.
#ifndef KESTREL_FRONTDOOR_LASTCALL_FD_H_
#define KESTREL_FRONTDOOR_LASTCALL_FD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/codec.h"
#include "frontdoor/last_caller.h"

namespace kestrel {

inline constexpr const char kLastCallFdFileName[] = "lastcall.fd";
inline constexpr size_t kLastCallFdSize = 224;
inline constexpr Field<0, 31> kFdName;
inline constexpr Field<31, 41> kFdCity;
inline constexpr Field<72, 2> kFdZero;
inline constexpr Field<74, 2> kFdTimes;
inline constexpr Field<76, 2> kFdMinutes;
inline constexpr Field<80, 4> kFdLogonTimestamp;
inline constexpr Field<172, 2> kFdShownCalls;

// Days from 1 January 1970 to the system date text "mm-dd-yyyy" times 86400,
// plus the LogOn hour and minute, in 32-bit signed arithmetic: past
// 19 January 2038 03:14:07 the value wraps to negative, as the 32-bit field
// does.
int32_t LogonTimestamp(std::string_view date_text,
                       const LastCallRecord& caller);

// Reads record 1 of the file at `path` (created when missing; bytes it does
// not have read as zero), sets the fields above and writes it back, holding
// the file's lock throughout. A file longer than 224 bytes keeps its length.
void RewriteLastCallFd(const std::string& path, const LastCaller& caller,
                       std::string_view date_text);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_LASTCALL_FD_H_
