// Builds LASTCALL.BBS records for the callers tests, field by field at the
// record's published offsets.
#ifndef KESTREL_TESTS_CALLERS_LASTCALL_BUILDER_H_
#define KESTREL_TESTS_CALLERS_LASTCALL_BUILDER_H_

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace kestrel::test {

// A caller with the fields a test names; the rest keep ordinary values.
struct TestCaller {
  explicit TestCaller(std::string caller_name) : name(std::move(caller_name)) {}
  TestCaller& Handle(std::string text) { handle = std::move(text); return *this; }
  TestCaller& Baud(int value) { baud = value; return *this; }
  TestCaller& Times(long long value) { times = value; return *this; }
  TestCaller& Span(std::string on, std::string off) {
    logOn = std::move(on);
    logOff = std::move(off);
    return *this;
  }
  TestCaller& Attribute(int value) { attribute = value; return *this; }
  TestCaller& NameLength(int value) { nameLength = value; return *this; }

  std::string name;
  std::string handle;
  int baud = 2400;
  long long times = 5;
  std::string logOn = "21:05";
  std::string logOff = "21:37";
  int attribute = 0;
  int nameLength = -1;  // the length byte of Name; -1: the name's length
};

// One 118-byte record: Line at 0, Name at 1, Handle at 37, City at 73, Baud
// at 99, Times at 101, LogOn at 105, LogOff at 111, Attribute at 117.
inline std::string LastCallRecordBytes(const TestCaller& caller) {
  std::string record(118, '\0');
  record[0] = 1;
  record[1] = static_cast<char>(caller.nameLength < 0 ? caller.name.size()
                                                      : caller.nameLength);
  record.replace(2, caller.name.size(), caller.name);
  record[37] = static_cast<char>(caller.handle.size());
  record.replace(38, caller.handle.size(), caller.handle);
  record[73] = 6;
  record.replace(74, 6, "Ottawa");
  PutU16(record, 99, caller.baud);
  PutU32(record, 101, caller.times);
  record[105] = 5;
  record.replace(106, 5, caller.logOn);
  record[111] = 5;
  record.replace(112, 5, caller.logOff);
  record[117] = static_cast<char>(caller.attribute);
  return record;
}

inline std::string LastCallBytes(const std::vector<TestCaller>& callers) {
  std::string bytes;
  for (const TestCaller& caller : callers) bytes += LastCallRecordBytes(caller);
  return bytes;
}

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_CALLERS_LASTCALL_BUILDER_H_
