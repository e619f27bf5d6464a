// LASTCALL.FD, FrontDoor's last-caller record in the FRODOPATH directory:
// one 224-byte record at offset 0, little-endian, 16-bit values signed. The
// fields Kestrel sets; every other byte keeps the value it had:
//   offset   0, 1:  name length: the caller's Name length byte, at most 30
//   offset   1, 30: the first 30 characters of the name, blanks to 30
//   offset  31, 1:  city length: the caller's City length byte as stored
//   offset  32, 40: the caller's city (at most 25 characters), blanks to 40
//   offset  72, 2:  0
//   offset  74, 2:  the low 16 bits of the caller's Times
//   offset  76, 2:  call duration in minutes
//   offset  78, 2:  kept
//   offset  80, 4:  logon timestamp, 32-bit signed: seconds from 1 January
//                   1970 00:00 to the LogOn time on today's date, no time
//                   zone or daylight saving adjustment
//   offset  84, 88: kept
//   offset 172, 2:  shown-call count, its low 16 bits
//   offset 174, 50: kept
// Name and city bytes are copied unchanged.
#ifndef KESTREL_FRONTDOOR_LASTCALL_FD_H_
#define KESTREL_FRONTDOOR_LASTCALL_FD_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "frontdoor/last_caller.h"

namespace kestrel {

inline constexpr size_t kLastCallFdSize = 224;
inline constexpr const char kLastCallFdFileName[] = "lastcall.fd";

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
