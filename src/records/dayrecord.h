// The day history kestrel.dat in the program directory: 45 day records of
// 8 bytes, no header, record k at offset (k - 1) * 8. Record 1 holds the
// day added last; a new day enters at record 1 and moves the others one
// place down, dropping record 45. A day gets a record only when a call is
// processed on it. Records past the 45th are never read or written.
//
// Day record, little-endian:
//   offset 0, 4 bytes, signed: DayNumber (0 in an empty record)
//   offset 4, 2 bytes, signed: Messages posted in the day's calls
//   offset 6, 2 bytes, signed: Calls counted on the day
// An empty record is all zero; a short file reads as if completed with
// zero bytes, so a record cut short keeps the bytes it has and the records
// past the end are empty.
#ifndef KESTREL_RECORDS_DAYRECORD_H_
#define KESTREL_RECORDS_DAYRECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/codec.h"
#include "textio/recordfile.h"

namespace kestrel {

inline constexpr const char kDayHistoryFileName[] = "kestrel.dat";
inline constexpr size_t kDayRecordSize = 8;
inline constexpr Field<0, 4> kDayNumber;
inline constexpr Field<4, 2> kDayMessages;
inline constexpr Field<6, 2> kDayCalls;
inline constexpr int kHistoryDays = 45;
inline constexpr size_t kDayHistorySize = kHistoryDays * kDayRecordSize;

struct DayRecord {
  int32_t DayNumber = 0;
  int16_t Messages = 0;
  int16_t Calls = 0;
  bool operator==(const DayRecord&) const = default;
};

// Records 1 to 45; element 0 is record 1, the newest.
using DayHistory = std::array<DayRecord, kHistoryDays>;

DayRecord DecodeDayRecord(std::span<const uint8_t, kDayRecordSize> bytes);
void EncodeDayRecord(const DayRecord& record,
                     std::span<uint8_t, kDayRecordSize> bytes);

// Opens kestrel.dat of the program directory for reading and writing.
RecordFile OpenDayHistory(const std::string& program_dir);

// Records 1 to 45 of an open kestrel.dat, empty records past its end.
DayHistory ReadDayHistory(const RecordFile& file);

// Where a call went: the record (1 to 45) that holds today, and whether
// the day was new (every record moved one place down, today in record 1).
struct DayUpdate {
  int record = 1;
  bool newDay = false;
};

// Counts a call into the history: the first of records 1 to 45 holding
// `today` takes the call in place; when none does, a new record 1 is put
// in front. Messages and Calls stop at 32767 rather than wrap.
DayUpdate CountCall(DayHistory& history, int32_t today, int32_t messages,
                    int32_t calls);

// Writes what CountCall changed: the one record in place, or for a new day
// records 1 to 45 in a single write, so that the file never holds a
// half-moved history.
void WriteDayUpdate(RecordFile& file, const DayHistory& history,
                    const DayUpdate& update);

}  // namespace kestrel

#endif  // KESTREL_RECORDS_DAYRECORD_H_
