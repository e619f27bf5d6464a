// INBOUND.HIS, FrontDoor's inbound history in the FRODOPATH directory:
// 102-byte records, record 1 at offset 0; Kestrel only appends. A record as
// Kestrel writes it, 16-bit values signed little-endian:
//   offset   0, 2:  year of today's date
//   offset   2, 2:  month of today's date
//   offset   4, 2:  day of today's date
//   offset   6, 2:  hour of the caller's LogOn
//   offset   8, 2:  minute of the caller's LogOn
//   offset  10, 10: zero
//   offset  20, 1:  30, the length byte of the next field
//   offset  21, 30: "├─»" (C3 C4 AF) and the first 27 characters of the
//                   caller's name, blanks to 30
//   offset  51, 1:  38, the length byte of the next field
//   offset  52, 38: the caller's city (at most 25 characters), blanks to 38
//   offset  90, 10: zero
//   offset 100, 2:  call duration in minutes
// The length bytes always say 30 and 38: the trailing blanks belong to the
// texts. Name and city bytes are copied unchanged.
#ifndef KESTREL_FRONTDOOR_HISTORY_RECORD_H_
#define KESTREL_FRONTDOOR_HISTORY_RECORD_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/lastcall.h"

namespace kestrel {

inline constexpr size_t kHistoryRecordSize = 102;
inline constexpr const char kInboundHisFileName[] = "inbound.his";

using HistoryRecord = std::array<uint8_t, kHistoryRecordSize>;

// The record of the caller, dated from a system date text "mm-dd-yyyy".
HistoryRecord MakeHistoryRecord(const LastCallRecord& caller,
                                std::string_view date_text);

// Writes the record as record L / 102 + 1 (rounded half-even) of the file at
// `path`, L its length, creating a missing file. The file is locked from
// before its length is taken until it is closed, so runs of two nodes never
// take the same slot.
void AppendHistoryRecord(const std::string& path, const HistoryRecord& record);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_HISTORY_RECORD_H_
