// The callers table: one entry per qualifying whole LASTCALL.BBS record, in
// file order, rebuilt by every list step. The first record whose Times is 0
// ends it, and so does the end of the file; a partial record at the end is
// not listed. The table has no fixed size.
#ifndef KESTREL_CALLERS_CALLERS_TABLE_H_
#define KESTREL_CALLERS_CALLERS_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "records/lastcall.h"
#include "textio/recordfile.h"

namespace kestrel {

// One entry, kept as the raw fields it is printed from so that a table of
// 100,000 callers stays a few megabytes: 52 bytes, no heap text.
struct CallerEntry {
  int32_t times = 0;       // Times, never 0
  uint16_t baud = 0;       // Baud, 0 already read as 14400
  uint8_t nameLength = 0;  // 0 to 35
  // Control bytes 10, 13, 26, 27 already blanks, and blanks past
  // nameLength, so that a cell takes its bytes as they stand.
  char name[CharactersOf(kLastCallName).width] = {};
  // The 5 stored bytes of LogOn and of LogOff.
  char logOn[CharactersOf(kLastCallLogOn).width] = {};
  char logOff[CharactersOf(kLastCallLogOff).width] = {};

  // The handle or the user name, as stored (at most 35 bytes).
  std::string NameText() const;
  // The decimal digits of Baud, unsigned ("14400", "57600").
  std::string BaudText() const;
  // The decimal digits of Times; a text of exactly "1" reads "New".
  std::string CallsText() const;
  // LogOn, "-", LogOff: 11 bytes ("21:05-21:37").
  std::string SpanText() const;
};

// The five texts of row `row` of a list, formed in buffers of their own
// so that a row is printed without a heap allocation; they live as long as
// the object.
class RowTexts {
 public:
  RowTexts(size_t row, const CallerEntry& entry);
  RowTexts(const RowTexts&) = delete;
  RowTexts& operator=(const RowTexts&) = delete;

  // The row number as its signed number text: a blank, then the digits.
  std::string_view number() const { return {number_, numberLength_}; }
  std::string_view name() const { return {name_, nameLength_}; }
  std::string_view baud() const { return {baud_, baudLength_}; }
  std::string_view span() const { return {span_, sizeof span_}; }
  std::string_view calls() const { return {calls_, callsLength_}; }
  // The calls text is "New".
  bool newCaller() const { return newCaller_; }
  size_t row() const { return row_; }

 private:
  size_t row_;
  char number_[24];
  size_t numberLength_;
  const char* name_;
  size_t nameLength_;
  char baud_[8];
  size_t baudLength_;
  char span_[11];
  char calls_[16];
  size_t callsLength_;
  bool newCaller_;
};

// The five cells of row `row` as both lists print them, each text cut or
// filled with blanks to its field: the row number (3 characters), the name
// (23), the baud (5), LogOn-LogOff (11) and the calls (3). A row is its
// line laid down once with these 45 bytes copied into it.
struct RowCells {
  RowCells(size_t row, const CallerEntry& entry);

  size_t row;
  bool newCaller;  // the calls text is "New"
  char number[3];
  char name[23];
  char baud[5];
  char span[11];
  char calls[3];
};

// A deque grows block by block, never copying what it holds.
using CallersTable = std::deque<CallerEntry>;

// Reads `lastcall`, LASTCALL.BBS opened with records of 118 bytes, from
// record 1 on.
// With `hideSysop` (SHOWSYSOP N) a record whose Attribute is exactly 1 adds
// no entry; with `callHandles` (CALLHANDLES Y) the name text is the Handle,
// even an empty one, otherwise the Name.
CallersTable BuildCallersTable(const Settings& settings,
                               const RecordFile& lastcall);
// The same from the LASTCALL.BBS of a run, opened for reading and writing.
CallersTable BuildCallersTable(const Settings& settings,
                               LastCallsOfRun& lastcalls);

// What one record gives the table, by the rules above: kEnd for a Times of
// 0, which ends the table; kSkip for a hidden record left out; kEntry when
// it adds `entry`.
enum class RecordTake { kEnd, kSkip, kEntry };
RecordTake TakeRecord(const Settings& settings, const LastCallRecord& record,
                      CallerEntry& entry);

}  // namespace kestrel

#endif  // KESTREL_CALLERS_CALLERS_TABLE_H_
