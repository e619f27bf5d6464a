#include "records/lastcall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::LastCallBytes;
using test::TempDir;
using test::TestCaller;

// The names a visit meets, and how many opens and reads it cost.
struct Visit {
  std::vector<std::string> names;
  long opens = 0;
  long reads = 0;
};

Visit VisitNames(LastCallsOfRun& lastcalls, size_t stop_after = 0) {
  fs::TEST_ResetFaults();
  Visit visit;
  lastcalls.VisitAll(
      RecordFile::Access::kReadOnly, [&](const LastCallRecord& record) {
        visit.names.push_back(record.Name());
        return stop_after == 0 || visit.names.size() < stop_after;
      });
  visit.opens = fs::TEST_OperationCount(fs::Operation::kOpen);
  visit.reads = fs::TEST_OperationCount(fs::Operation::kRead);
  return visit;
}

// A small file is read once for the whole run: later visits read nothing,
// and see the records of the first, even a visit stopped early.
TEST(LastCallsOfRunTest, ASmallFileIsReadOnce) {
  TempDir dir;
  test::WriteFile(
      dir / "LASTCALL.BBS",
      LastCallBytes({TestCaller("Ann"), TestCaller("Bob"), TestCaller("Cy")}) +
          "partial");
  LastCallsOfRun lastcalls(dir / "lastcall.bbs");
  Visit first = VisitNames(lastcalls, 2);
  EXPECT_EQ(first.names, (std::vector<std::string>{"Ann", "Bob"}));
#ifdef _WIN32
  EXPECT_EQ(first.opens, 1);  // Windows ignores the case of names itself
#else
  EXPECT_EQ(first.opens, 2);  // lastcall.bbs missing, then LASTCALL.BBS
#endif
  EXPECT_EQ(first.reads, 1);
  test::WriteFile(dir / "LASTCALL.BBS", "");
  Visit second = VisitNames(lastcalls);
  EXPECT_EQ(second.names, (std::vector<std::string>{"Ann", "Bob", "Cy"}));
  EXPECT_EQ(second.opens, 0);
  EXPECT_EQ(second.reads, 0);
}

// A file above the kept size is read again by every visit, in pieces of
// 555 records, and a partial record at its end is left out as ever.
TEST(LastCallsOfRunTest, ALargeFileIsReadInPiecesByEachVisit) {
  const size_t count =
      static_cast<size_t>(kKeptLastCallsBytes) / kLastCallRecordSize + 2;
  std::vector<TestCaller> callers(count, TestCaller("Caller"));
  callers.back() = TestCaller("Last");
  TempDir dir;
  test::WriteFile(dir / "lastcall.bbs", LastCallBytes(callers) + "x");
  LastCallsOfRun lastcalls(dir / "lastcall.bbs");
  const long pieces = static_cast<long>((count + 554) / 555);
  for (int visit = 0; visit < 2; ++visit) {
    Visit seen = VisitNames(lastcalls);
    ASSERT_EQ(seen.names.size(), count);
    EXPECT_EQ(seen.names.back(), "Last");
    EXPECT_EQ(seen.opens, 1);
    EXPECT_EQ(seen.reads, pieces);
  }
}

}  // namespace
}  // namespace kestrel
