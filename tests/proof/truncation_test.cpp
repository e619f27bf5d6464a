// Record files cut short at every length, as a crash of another program or
// a copy from a full floppy leaves them: the bytes that are missing read as
// zeros, and the run neither crashes nor fails.
#include <gtest/gtest.h>

#include <string>

#include "proof/board.h"
#include "run/run.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::CapturedConsole;
using test::FixedClock;
using test::ReadFile;
using test::TempDir;

// kestrel.dat cut to every length from 0 to 45 records: the new day goes
// in front of what could be read, a cut record completed with zeros.
TEST(TruncationTest, DayHistoryCutAnywhereShiftsWhatCanBeRead) {
  const std::string old_history = test::OldHistory();
  for (size_t length = 0; length <= old_history.size(); ++length) {
    SCOPED_TRACE("kestrel.dat of " + std::to_string(length) + " bytes");
    TempDir dir;
    test::LayBoard(dir.path());
    test::WriteFile(dir / "kestrel.dat", old_history.substr(0, length));
    CapturedConsole console;
    FixedClock clock;
    ASSERT_EQ(kestrel::Run("/L", dir.path(), clock, console), 0);

    std::string readable = old_history.substr(0, length);
    readable.resize(44 * 8, '\0');
    // A file of 0 bytes is first filled with 45 empty records.
    EXPECT_EQ(ReadFile(dir / "kestrel.dat"),
              test::DayBytes(test::kToday, 3, 1) + readable);
    if (testing::Test::HasFailure()) break;
  }
}

// LASTCALL.BBS cut to every length from 0 to 3 records: FrontDoor gets the
// last caller when the file holds more than half a record, the lists are
// written either way.
TEST(TruncationTest, LastCallersCutAnywhereStillEndsTheRun) {
  TempDir board;
  test::LayBoard(board.path());
  const std::string callers = ReadFile(board / "LASTCALL.BBS");
  for (size_t length = 0; length <= callers.size(); ++length) {
    SCOPED_TRACE("LASTCALL.BBS of " + std::to_string(length) + " bytes");
    TempDir dir;
    test::LayBoard(dir.path());
    test::WriteFile(dir / "LASTCALL.BBS", callers.substr(0, length));
    CapturedConsole console;
    FixedClock clock;
    ASSERT_EQ(kestrel::Run("/B /NOBULL /F /CT /CY", dir.path(), clock, console),
              0)
        << (console.errors.empty() ? "" : console.errors[0]);
    EXPECT_EQ(test::FileSize(dir / "INBOUND.HIS"), length > 59 ? 306 : 204);
    EXPECT_TRUE(test::FileExists(dir / "today.ans") &&
                test::FileExists(dir / "yest.asc"));
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace kestrel
