// Record files cut short at every length, as a crash of another program or
// a copy from a full floppy leaves them: the run neither crashes nor fails,
// kestrel.dat reads the missing bytes as zeros, and LASTCALL.BBS counts
// only its whole records.
#include <gtest/gtest.h>

#include <functional>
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

struct CutCase {
  const char* file;  // as the board lays it
  const char* tail;  // the run
  // Checks the board after the run over the file cut to `length` bytes of
  // `whole`.
  std::function<void(const TempDir& dir, size_t length,
                     const std::string& whole)>
      check;
};

void PrintTo(const CutCase& cut, std::ostream* out) { *out << cut.file; }

const CutCase kCuts[] = {
    // kestrel.dat cut to every length from 0 to 45 records: the new day
    // goes in front of what could be read, a cut record completed with
    // zeros.
    {"kestrel.dat", "/L",
     [](const TempDir& dir, size_t length, const std::string& whole) {
       std::string readable = whole.substr(0, length);
       readable.resize(44 * 8, '\0');
       // A file of 0 bytes is first filled with 45 empty records.
       EXPECT_EQ(ReadFile(dir / "kestrel.dat"),
                 test::DayBytes(test::kToday, 3, 1) + readable);
     }},
    // LASTCALL.BBS cut to every length from 0 to 3 records: only whole
    // records are calls. FrontDoor gets the last whole record and the
    // shown calls among the whole records, the lists show the whole
    // records, and a file without a whole record passes no caller on.
    {"LASTCALL.BBS", "/B /NOBULL /F /CT /CY",
     [](const TempDir& dir, size_t length, const std::string&) {
       // The board's callers in file order, their times as the lists show
       // them; the second is hidden.
       const char* const names[] = {"Lone Heron", "Sysop", "Night Owl"};
       const char* const spans[] = {"07:50-08:05", "08:10-08:12",
                                    "08:30-08:59"};
       const char shown_calls[] = {0, 1, 1, 2};
       const size_t records = length / 118;
       TempDir board;
       test::LayBoard(board.path());
       const std::string history = ReadFile(dir / "INBOUND.HIS");
       const std::string fd = ReadFile(dir / "LASTCALL.FD");
       if (records == 0) {
         EXPECT_EQ(history, ReadFile(board / "INBOUND.HIS"));
         EXPECT_EQ(fd, ReadFile(board / "LASTCALL.FD"));
       } else {
         ASSERT_EQ(history.size(), 306u);
         std::string name_field =
             std::string("\x1E\xC3\xC4\xAF") + names[records - 1];
         name_field.resize(31, ' ');
         EXPECT_EQ(history.substr(204 + 20, 31), name_field);
         EXPECT_EQ(fd.substr(172, 2),
                   std::string({shown_calls[records], '\0'}));
       }
       EXPECT_TRUE(test::FileExists(dir / "today.ans"));
       const std::string list = ReadFile(dir / "yest.asc");
       for (size_t k = 0; k < 3; ++k) {
         EXPECT_EQ(list.find(spans[k]) != std::string::npos, k < records)
             << spans[k];
       }
     }},
};

class TruncationTest : public testing::TestWithParam<CutCase> {};

TEST_P(TruncationTest, FileCutAnywhereStillEndsTheRun) {
  const CutCase& c = GetParam();
  TempDir board;
  test::LayBoard(board.path());
  const std::string whole = ReadFile(board / c.file);
  for (size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(length) +
                 " bytes");
    TempDir dir;
    test::LayBoard(dir.path());
    test::WriteFile(dir / c.file, whole.substr(0, length));
    CapturedConsole console;
    FixedClock clock;
    ASSERT_EQ(kestrel::Run(c.tail, dir.path(), clock, console), 0)
        << (console.errors.empty() ? "" : console.errors[0]);
    c.check(dir, length, whole);
    if (testing::Test::HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(RecordFiles, TruncationTest, testing::ValuesIn(kCuts),
                         [](const testing::TestParamInfo<CutCase>& param) {
                           std::string name = param.param.file;
                           name.erase(name.find('.'), 1);
                           return name;
                         });

}  // namespace
}  // namespace kestrel
