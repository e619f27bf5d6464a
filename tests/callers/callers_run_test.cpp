// The callers lists as a sysop's node script gets them: the real kestrel
// with a kestrel.cfg, RemoteAccess's upper-case LASTCALL.BBS and /CY /CT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/record_builders.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using test::TestCaller;

// Runs the program once for both lists, in a temporary directory where `ra` holds the callers file
// and `bull` receives the lists, and compares them byte for byte.
TEST(CallersRunTest, TodayAndYesterdayListsFromTheConfiguration) {
  test::TempDir dir;
  std::string kestrel = test::InstallKestrel(dir.path());
  std::filesystem::create_directory(dir / "ra");
  std::filesystem::create_directory(dir / "bull");
  // Attribute 1 together with SHOWSYSOP N hides the second caller, so the rows are numbered 1 and
  // 2 without a gap. The third shows how 0 baud (14400) and a first call (New) appear.
  test::WriteFile(dir / "ra/LASTCALL.BBS",
                  test::LastCallBytes({
                      TestCaller("John Smith").Handle("Falcon").Times(12),
                      TestCaller("The Sysop").Handle("Sysop").Attribute(1),
                      TestCaller("Pete Newman").Handle("Kite").Baud(0).Times(1),
                  }));
  // dir.path() ends in a separator, as "ra" is joined straight to it. RAPATH has none at its end
  // and TEXTFILES a backslash, and both must lead to the directories made above.
  test::WriteFile(dir / "kestrel.cfg",
                  "; callers lists only\r\n"
                  "RAPATH " +
                      dir.path() +
                      "ra\r\n"
                      "TEXTFILES " +
                      dir.path() +
                      "bull\\\r\n"
                      "BOARDNAME Owl's Nest\r\n"
                      "CALLERS 2\r\n"
                      "CALLHANDLES Y\r\n"
                      "SHOWSYSOP N\r\n");

  test::ProcessResult result =
      test::RunProcess(kestrel, {"/B", "/NOBULL", "/CY", "/CT"}, dir.path());
  // Stops here on a failed run, with the program's error output in the message.
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_FALSE(test::FileExists(dir / "bull/today.ans"));
  EXPECT_FALSE(test::FileExists(dir / "bull/yest.ans"));

  // The literals are split after many a \xB3 because a hex escape takes in every hex digit that
  // follows: the F of "Falcon" would become part of it.
  const std::string rows =
      "     \xB3 1 \xB3 \xB3"
      "Falcon                  \xB3 \xB3"
      "2400  \xB3 \xB3"
      "21:05-21:37 \xB3 \xB3"
      "12  \xB3 \r\n"
      "     \xB3 2 \xB3 \xB3Kite                    \xB3 \xB3"
      "14400 \xB3 \xB3"
      "21:05-21:37 \xB3 \xB3New \xB3 \r\n";
  // Each border is as long as its column is wide: 24 for the name, 6 for the baud rate, and 12 for
  // the 11 characters of the times and a blank.
  const std::string frame_top =
      "  \r\n"
      "      \xDD#\xDE      \xDD Name \xDE                \xDD"
      "Baud\xDE  \xDDLogon/Logoff\xDE \xDD"
      "Call\xDE \r\n"
      "     \xDA\xC4\xC4\xC4\xBF \xDA" +
      std::string(24, '\xC4') + "\xBF \xDA" + std::string(6, '\xC4') +
      "\xBF \xDA" + std::string(12, '\xC4') +
      "\xBF \xDA\xC4\xC4\xC4\xC4\xBF \r\n";
  const std::string box_bottom =
      "     \xC0\xC4\xC4\xC4\xD9 \xC0" + std::string(24, '\xC4') + "\xD9 \xC0" +
      std::string(6, '\xC4') + "\xD9 \xC0" + std::string(12, '\xC4') +
      "\xD9 \xC0\xC4\xC4\xC4\xC4\xD9 \r\n";
  // Both headings have their middle at column 35: 20 blanks and half of 30 characters here, 18 and
  // half of 34 below.
  EXPECT_EQ(test::ReadFile(dir / "bull/today.asc"),
            std::string(20, ' ') + "Today's Callers to: Owl's Nest\r\n" +
                frame_top + rows + box_bottom);
  EXPECT_EQ(test::ReadFile(dir / "bull/yest.asc"),
            std::string(18, ' ') + "Yesterday's Callers to: Owl's Nest\r\n" +
                frame_top + rows + box_bottom);
}

}  // namespace
}  // namespace kestrel
