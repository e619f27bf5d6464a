/*
 * Checks how BuildCallersTable turns the 118-byte records of a callers file into the texts of a
 * list. The fixture writes the given bytes to a file in a temporary directory, builds the table
 * under its settings and hands back four texts for each entry. A test changes the settings before
 * it builds, since they stay in force for later builds in the same test.
 */
#include "callers/callers_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::LastCallBytes;
using test::TestCaller;

struct Texts {
  std::string name, baud, calls, span;
  bool operator==(const Texts&) const = default;
};

// gtest finds this operator by the argument's namespace, so a mismatch prints as {John
// Smith|2400|12|21:05-21:37} and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const Texts& t) {
  return out << "{" << t.name << "|" << t.baud << "|" << t.calls << "|"
             << t.span << "}";
}

class CallersTableTest : public ::testing::Test {
 protected:
  // Can be called again within a test: the file's new bytes take the place of the old, which the
  // shorter contents of some tests count on.
  std::vector<Texts> Build(const std::string& lastcall_bytes) {
    test::WriteFile(dir_ / "lastcall.bbs", lastcall_bytes);
    return BuildFromFile();
  }
  // Separate from Build so that a test can run it with no file there. The entries' texts are
  // copied out before `file` closes.
  std::vector<Texts> BuildFromFile() {
    settings_.raPath = dir_.path();
    RecordFile file(dir_ / "lastcall.bbs", 118, RecordFile::Access::kReadWrite);
    std::vector<Texts> texts;
    for (const CallerEntry& e : BuildCallersTable(settings_, file)) {
      texts.push_back(
          {e.NameText(), e.BaudText(), e.CallsText(), e.SpanText()});
    }
    return texts;
  }

  test::TempDir dir_;
  Settings settings_;
};

TEST_F(CallersTableTest, EntryTextsFollowTheRecordFields) {
  // A length byte of 200 is far above the 35 characters of the name, and the text must stop at
  // those 35.
  TestCaller long_length =
      TestCaller("Thirty-Five Characters Of Name Here").NameLength(200);
  TestCaller length_bytes_ignored =
      TestCaller("Early Bird").Span("08:00", "08:15");
  std::string bytes = LastCallBytes({
      TestCaller("John Smith").Baud(2400).Times(12),
      TestCaller("Zero Baud").Baud(0).Times(3),
      TestCaller("Fast Modem").Baud(57600).Times(2),
      TestCaller("First Timer").Baud(9600).Times(1),
      TestCaller("Eleven Calls").Times(11),
      TestCaller("Regular").Times(1000),
      long_length,
      length_bytes_ignored,
      // Attribute bits other than the value 1 do not hide a record.
      TestCaller("Bit Set").Attribute(3),
      TestCaller("").Times(4),
  });
  // LogOn and LogOff are taken as their 5 stored bytes, whatever their
  // length bytes say.
  bytes[7 * 118 + 105] = 0;
  // LogOff's length byte, 6 after LogOn's: that one's own byte and its 5 characters lie between.
  // The record is the eighth, so it starts at 7 * 118 = 826.
  bytes[7 * 118 + 111] = 9;
  // Without this, "Bit Set" would be listed whatever its attribute and prove nothing.
  settings_.hideSysop = true;
  // 0 baud shows as 14400 and a single call as "New". 57600 does not fit in a signed 16-bit word,
  // where it would read as -7936.
  std::vector<Texts> expected = {
      {"John Smith", "2400", "12", "21:05-21:37"},
      {"Zero Baud", "14400", "3", "21:05-21:37"},
      {"Fast Modem", "57600", "2", "21:05-21:37"},
      {"First Timer", "9600", "New", "21:05-21:37"},
      {"Eleven Calls", "2400", "11", "21:05-21:37"},
      {"Regular", "2400", "1000", "21:05-21:37"},
      {"Thirty-Five Characters Of Name Here", "2400", "5", "21:05-21:37"},
      {"Early Bird", "2400", "5", "08:00-08:15"},
      {"Bit Set", "2400", "5", "21:05-21:37"},
      {"", "2400", "4", "21:05-21:37"},
  };
  EXPECT_EQ(Build(bytes), expected);
}

TEST_F(CallersTableTest, FirstZeroTimesEndsTheTable) {
  // A record with no calls ends the table and is not merely skipped: the one after it has calls
  // but stays out.
  EXPECT_EQ(Build(LastCallBytes({TestCaller("One"), TestCaller("Two"),
                                 TestCaller("Ended").Times(0),
                                 TestCaller("Never Read")}))
                .size(),
            2u);
  EXPECT_TRUE(Build(LastCallBytes({TestCaller("Ended").Times(0),
                                   TestCaller("Never Read")}))
                  .empty());
}

TEST_F(CallersTableTest, HiddenRecordLeftOutOnlyWithShowSysopN) {
  std::string bytes =
      LastCallBytes({TestCaller("Before"), TestCaller("The Sysop").Attribute(1),
                     TestCaller("After")});
  // Built twice from the same bytes, so hideSysop alone makes the difference.
  std::vector<Texts> shown = Build(bytes);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].name, "The Sysop");

  settings_.hideSysop = true;
  std::vector<Texts> hidden = Build(bytes);
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_EQ(hidden[0].name, "Before");
  EXPECT_EQ(hidden[1].name, "After");
}

TEST_F(CallersTableTest, HandlesReplaceNamesEvenWhenEmpty) {
  settings_.callHandles = true;
  std::vector<Texts> texts =
      Build(LastCallBytes({TestCaller("John Smith").Handle("Falcon"),
                           TestCaller("Mary Jones").Handle("")}));
  // The asserted size guards the indexing below. An empty handle does not fall back to the real
  // name.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].name, "Falcon");
  EXPECT_EQ(texts[1].name, "");
}

TEST_F(CallersTableTest, MissingFileIsCreatedEmptyAndGivesNoEntry) {
  // Build is not called, so opening the file is what creates it.
  EXPECT_TRUE(BuildFromFile().empty());
  EXPECT_TRUE(test::FileExists(dir_ / "lastcall.bbs"));
  EXPECT_EQ(test::FileSize(dir_ / "lastcall.bbs"), 0);
}

TEST_F(CallersTableTest, PartialLastRecordIsNotListed) {
  // The second record cut short after LogOn, and one byte short of whole:
  // its Times is there, but it is no call.
  const std::string two =
      LastCallBytes({TestCaller("Whole"),
                     TestCaller("Cut Short").Times(7).Span("09:41", "21:37")});
  const std::vector<Texts> first = {{"Whole", "2400", "5", "21:05-21:37"}};
  // 226 and 235 bytes: one whole record and a part of the second.
  for (size_t length : {118u + 108u, 2u * 118u - 1u}) {
    EXPECT_EQ(Build(two.substr(0, length)), first) << length;
  }
  // 117 bytes hold no whole record, so there is no entry at all. The full 236 bytes then give
  // both, which shows that the length alone kept the second out.
  EXPECT_EQ(Build(two.substr(0, 117)), std::vector<Texts>{});
  ASSERT_EQ(Build(two).size(), 2u);
}

TEST_F(CallersTableTest, ReadsPastItsReadingPieces) {
  // LASTCALL.BBS is read 555 records at a time; entries on both sides of
  // each boundary must come from their own records.
  std::vector<TestCaller> callers;
  // Name and count both carry the record's number, so an entry made from the wrong record shows.
  // Counting starts at 1, as a count of 0 would end the table.
  for (int k = 1; k <= 1200; ++k) {
    callers.push_back(TestCaller("Caller " + std::to_string(k)).Times(k));
  }
  std::vector<Texts> texts = Build(LastCallBytes(callers));
  ASSERT_EQ(texts.size(), 1200u);
  // The first and last entries and both sides of the boundaries after 555 and 1110 (2 * 555).
  for (size_t k : {1u, 555u, 556u, 1110u, 1111u, 1200u}) {
    EXPECT_EQ(texts[k - 1].name, "Caller " + std::to_string(k));
    EXPECT_EQ(texts[k - 1].calls, k == 1 ? "New" : std::to_string(k));
  }

  // The end of the table must also be seen when it opens a piece, leaving exactly the 555 entries
  // of the first.
  callers[555].times = 0;  // record 556, the first of the second piece
  EXPECT_EQ(Build(LastCallBytes(callers)).size(), 555u);
}

}  // namespace
}  // namespace kestrel
