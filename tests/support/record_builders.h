// Byte images of the records the tests put on disk and expect back, one
// builder per record: LASTCALL.BBS, USERS.BBS, EXITINFO.BBS, kestrel.tmp,
// kestrel.dat and INBOUND.HIS. Every offset is written out here by hand
// from the published layouts, so that the builders check the program's own
// record code rather than repeat it.
#ifndef KESTREL_TESTS_SUPPORT_RECORD_BUILDERS_H_
#define KESTREL_TESTS_SUPPORT_RECORD_BUILDERS_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel::test {

// Little-endian fields for building and checking records. A Put past the
// end first lengthens `bytes` with zeros.
void PutU16(std::string& bytes, size_t offset, int value);
void PutU32(std::string& bytes, size_t offset, long long value);
int GetI16(std::string_view bytes, size_t offset);
long long GetI32(std::string_view bytes, size_t offset);

// A caller of LASTCALL.BBS with the fields a test names; the rest keep
// ordinary values.
struct TestCaller {
  explicit TestCaller(std::string caller_name) : name(std::move(caller_name)) {}
  TestCaller& Handle(std::string text) {
    handle = std::move(text);
    return *this;
  }
  TestCaller& City(std::string text, int length = -1) {
    city = std::move(text);
    cityLength = length;
    return *this;
  }
  TestCaller& Baud(int value) {
    baud = value;
    return *this;
  }
  TestCaller& Times(long long value) {
    times = value;
    return *this;
  }
  TestCaller& Span(std::string on, std::string off) {
    logOn = std::move(on);
    logOff = std::move(off);
    return *this;
  }
  TestCaller& Attribute(int value) {
    attribute = value;
    return *this;
  }
  TestCaller& NameLength(int value) {
    nameLength = value;
    return *this;
  }
  // The byte that fills each text field after its text.
  TestCaller& Padding(char value) {
    padding = value;
    return *this;
  }

  std::string name;
  std::string handle;
  std::string city = "Ottawa";
  int baud = 2400;
  long long times = 5;
  std::string logOn = "21:05";
  std::string logOff = "21:37";
  int attribute = 0;
  int nameLength = -1;  // the length byte of Name; -1: the name's length
  int cityLength = -1;  // the length byte of City; -1: the city's length
  char padding = '\0';
};

// One 118-byte LASTCALL.BBS record: Line (1) at 0, Name at 1, Handle at
// 37, City at 73, Baud at 99, Times at 101, LogOn at 105, LogOff at 111,
// Attribute at 117.
std::string LastCallRecordBytes(const TestCaller& caller);
// The records one after the other, as LASTCALL.BBS holds them.
std::string LastCallBytes(const std::vector<TestCaller>& callers);

// One 1016-byte USERS.BBS record: length byte, 35 name bytes (the name,
// then blanks), Attribute2 at 435, MsgsPosted at 448.
std::string UserBytes(std::string_view name, int attribute2, int msgs_posted);

// The first `length` bytes of a 2407-byte EXITINFO.BBS with MsgsPosted at
// 689 and UserRecord at 1299 (where the length reaches them).
std::string ExitInfoBytes(int user_record, int msgs_posted,
                          size_t length = 2407);

// The 4 snapshot bytes of a kestrel.tmp record: UserRecord at 0,
// MsgsAtSnapshot at 2.
std::string SnapshotBytes(int user_record, int msgs_at_snapshot);

// One 8-byte kestrel.dat record: DayNumber at 0, Messages at 4, Calls at 6.
std::string DayBytes(long long day_number, int messages, int calls);
inline const std::string kEmptyDay(8, '\0');

// One 102-byte INBOUND.HIS record: Year, Month, Day, Hour, Minute at 0 to
// 8, zeros to 19, the name field (length byte and 30 bytes, blanks after
// the text, the length byte always 30) at 20, the city field (the same,
// 38 bytes) at 51, zeros to 99, the minutes at 100.
struct TestHistory {
  int year = 1994, month = 6, day = 15, hour = 21, minute = 5;
  std::string name;  // as stored, with its "├─»" in front
  std::string city;
  int minutes = 0;
};
std::string HistoryRecordBytes(const TestHistory& history);

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_SUPPORT_RECORD_BUILDERS_H_
