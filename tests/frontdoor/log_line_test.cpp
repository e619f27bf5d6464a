#include "frontdoor/log_line.h"

#include <gtest/gtest.h>

#include "frontdoor/fixtures.h"
#include "textio/fatal.h"

namespace kestrel::test {
namespace {

TEST(LogLineTest, WholeLines) {
  struct Case {
    std::string caller;
    const char* time;
    const char* line;
  } cases[] = {
      // A 28-character name fills columns 20-45, a blank before " from ".
      {StandardCaller(), "09:05:12",
       "+  9:05:12  \xC0\xC4User:Bartholomew Fitzgerald-Smy  from Dunedin      "
       "       "},
      // No blank in place of a leading 1; an empty city gives 20 blanks.
      {CallerBytes("Ann Lee", "", 1, "10:00", "10:05"), "10:00:00",
       "+ 10:00:00  \xC0\xC4User:Ann Lee                     from              "
       "       "},
      // Only the first character is replaced; the city is cut to 20.
      {CallerBytes("Ann Lee", "Saint-Jean-sur-Richelieu", 1, "10:00", "10:05"),
       "00:30:00",
       "+  0:30:00  \xC0\xC4User:Ann Lee                     from "
       "Saint-Jean-sur-Riche"},
      // Line breaks, Ctrl-Z and ESC in a name or city are written as blanks.
      {CallerBytes("Ann\r\n+ 10:00:00\x1A", "\x1B[5mX", 1, "10:00", "10:05"),
       "10:00:00",
       "+ 10:00:00  \xC0\xC4User:Ann  + 10:00:00             from  [5mX        "
       "       "},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::string(c.line).size(), 72u) << c.line;
    EXPECT_EQ(LogLine(CallerRecord(c.caller), c.time), c.line);
  }
}

TEST(AppendLogLineTest, AppendsWithCrLfAtTheEndOrAtTheCtrlZ) {
  std::string line = LogLine(CallerRecord(StandardCaller()), "09:05:12");
  struct Case {
    const char* before;
    const char* after_kept;
  } cases[] = {
      {"", ""},
      {"+ 08:00:00 FrontDoor up\r\n", "+ 08:00:00 FrontDoor up\r\n"},
      {"+ 08:00:00 FrontDoor up\r\n\x1A", "+ 08:00:00 FrontDoor up\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "fd.log", c.before);
    AppendLogLine(dir / "fd.log", line);
    EXPECT_EQ(ReadFile(dir / "fd.log"),
              std::string(c.after_kept) + kStandardLogLine);
  }
}

TEST(AppendLogLineTest, EmptyPathIsBadFileName) {
  EXPECT_EQ(FatalMessageOf([] { AppendLogLine("", "x"); }), kBadFileName);
}

}  // namespace
}  // namespace kestrel::test
