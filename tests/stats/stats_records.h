// Hand-built byte images of the records the statistics tests put on disk
// and expect back: USERS.BBS users, EXITINFO.BBS, snapshots, day records.
#ifndef KESTREL_TESTS_STATS_STATS_RECORDS_H_
#define KESTREL_TESTS_STATS_STATS_RECORDS_H_

#include <string>
#include <string_view>

#include "support/test_support.h"

namespace kestrel::test {

// One 1016-byte USERS.BBS record: length byte, 35 name bytes (the name,
// then blanks), Attribute2 at 435, MsgsPosted at 448.
inline std::string UserBytes(std::string_view name, int attribute2,
                             int msgs_posted) {
  std::string bytes(1016, '\0');
  bytes[0] = static_cast<char>(name.size());
  std::string field(name);
  field.resize(35, ' ');
  bytes.replace(1, 35, field);
  bytes[435] = static_cast<char>(attribute2);
  PutU16(bytes, 448, msgs_posted);
  return bytes;
}

// The first `length` bytes of an EXITINFO.BBS with MsgsPosted at 689 and
// UserRecord at 1299 (where the length reaches them).
inline std::string ExitInfoBytes(int user_record, int msgs_posted,
                                 size_t length = 2407) {
  std::string bytes(2407, '\0');
  PutU16(bytes, 689, msgs_posted);
  PutU16(bytes, 1299, user_record);
  return bytes.substr(0, length);
}

// The 4 snapshot bytes of a kestrel.tmp record.
inline std::string SnapshotBytes(int user_record, int msgs_at_snapshot) {
  std::string bytes;
  PutU16(bytes, 0, user_record);
  PutU16(bytes, 2, msgs_at_snapshot);
  return bytes;
}

// One 8-byte day record.
inline std::string DayBytes(long long day_number, int messages, int calls) {
  std::string bytes;
  PutU32(bytes, 0, day_number);
  PutU16(bytes, 4, messages);
  PutU16(bytes, 6, calls);
  return bytes;
}

inline const std::string kEmptyDay(8, '\0');

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_STATS_STATS_RECORDS_H_
