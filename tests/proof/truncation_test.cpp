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

// LASTCALL.BBS cut to every length from 0 to 3 records: only whole records
// are calls. FrontDoor gets the last whole record and the shown calls among
// the whole records, the lists show the whole records, and a file without
// a whole record passes no caller on; the run ends normally either way.
TEST(TruncationTest, LastCallersCutAnywhereKeepsToWholeRecords) {
  TempDir board;
  test::LayBoard(board.path());
  const std::string callers = ReadFile(board / "LASTCALL.BBS");
  // The board's callers in file order, their times as the lists show them;
  // the second is hidden.
  const char* const names[] = {"Lone Heron", "Sysop", "Night Owl"};
  const char* const spans[] = {"07:50-08:05", "08:10-08:12", "08:30-08:59"};
  const int shown_calls[] = {0, 1, 1, 2};
  for (size_t length = 0; length <= callers.size(); ++length) {
    SCOPED_TRACE("LASTCALL.BBS of " + std::to_string(length) + " bytes");
    const size_t whole = length / 118;
    TempDir dir;
    test::LayBoard(dir.path());
    const std::string fd_before = ReadFile(dir / "LASTCALL.FD");
    test::WriteFile(dir / "LASTCALL.BBS", callers.substr(0, length));
    CapturedConsole console;
    FixedClock clock;
    ASSERT_EQ(kestrel::Run("/B /NOBULL /F /CT /CY", dir.path(), clock, console),
              0)
        << (console.errors.empty() ? "" : console.errors[0]);

    const std::string history = ReadFile(dir / "INBOUND.HIS");
    const std::string fd = ReadFile(dir / "LASTCALL.FD");
    if (whole == 0) {
      EXPECT_EQ(history, std::string(204, '\x11'));
      EXPECT_EQ(fd, fd_before);
    } else {
      ASSERT_EQ(history.size(), 306u);
      std::string name_field = std::string("\x1E\xC3\xC4\xAF") + names[whole - 1];
      name_field.resize(31, ' ');
      EXPECT_EQ(history.substr(204 + 20, 31), name_field);
      EXPECT_EQ(fd.substr(172, 2), std::string({static_cast<char>(shown_calls[whole]), '\0'}));
    }
    const std::string list = ReadFile(dir / "today.asc");
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(list.find(spans[k]) != std::string::npos, k < whole) << spans[k];
    }
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace kestrel
