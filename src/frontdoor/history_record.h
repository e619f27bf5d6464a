// INBOUND.HIS, FrontDoor's inbound history in the FRODOPATH directory:
// 102-byte records, record 1 at offset 0; Kestrel only appends. A record as
// Kestrel writes it, 16-bit values signed little-endian:
//   offset   0,  2 bytes: year of today's date
//   offset   2,  2 bytes: month of today's date
//   offset   4,  2 bytes: day of today's date
//   offset   6,  2 bytes: hour of the caller's LogOn
//   offset   8,  2 bytes: minute of the caller's LogOn
//   offset  10, 10 bytes: zero
//   offset  20, 31 bytes: name, length byte 30 + 30 characters: "├─»"
//                         (C3 C4 AF) and the first 27 characters of the
//                         caller's name, blanks to 30
//   offset  51, 39 bytes: city, length byte 38 + 38 characters: the
//                         caller's city (at most 25), blanks to 38
//   offset  90, 10 bytes: zero
//   offset 100,  2 bytes: call duration in minutes
// The length bytes always say 30 and 38: the trailing blanks belong to the
// texts. Name and city bytes are copied unchanged.
//
// A file of L bytes holds L / 102 whole records, the fraction dropped; a
// partial record at its end is what an append cut short leaves, and the
// next record is written over it.
//
// The layout lives with the FrontDoor step, the only code that writes it.
#ifndef KESTREL_FRONTDOOR_HISTORY_RECORD_H_
#define KESTREL_FRONTDOOR_HISTORY_RECORD_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/codec.h"
#include "records/lastcall.h"

namespace kestrel {

inline constexpr const char kInboundHisFileName[] = "inbound.his";
inline constexpr size_t kHistoryRecordSize = 102;
inline constexpr Field<0, 2> kHistoryYear;
inline constexpr Field<2, 2> kHistoryMonth;
inline constexpr Field<4, 2> kHistoryDay;
inline constexpr Field<6, 2> kHistoryHour;
inline constexpr Field<8, 2> kHistoryMinute;
inline constexpr Field<20, 31> kHistoryName;
inline constexpr Field<51, 39> kHistoryCity;
inline constexpr Field<100, 2> kHistoryMinutes;

using HistoryRecord = std::array<uint8_t, kHistoryRecordSize>;

// The record of the caller, dated from a system date text "mm-dd-yyyy".
HistoryRecord MakeHistoryRecord(const LastCallRecord& caller,
                                std::string_view date_text);

// Writes the record at byte L / 102 * 102 of the file at `path`, L its
// length (the record after the last whole one), creating a missing file.
// The file is locked from before its length is taken until it is closed,
// so runs of two nodes never take the same slot.
void AppendHistoryRecord(const std::string& path,
                         std::span<const uint8_t, kHistoryRecordSize> record);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_HISTORY_RECORD_H_
