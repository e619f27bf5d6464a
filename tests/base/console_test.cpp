/*
 * Checks the exact texts and colours of the console messages, and the SGR sequences of PC colours.
 * In a captured transcript a colour change reads {n} and a cleared screen {CLS}.
 */
#include "base/console.h"

#include <gtest/gtest.h>

#include "platform/system.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

TEST(ConsoleTextsTest, BannerProgressAndEnd) {
  test::CapturedConsole console;
  ShowBanner(console);
  ShowProgress(console, kStepConfiguration);
  ShowFinished(console);
  EXPECT_EQ(console.transcript,
            "{15} Kestrel {14} \xBF{8}  Version 1.0\n"
            "{14}          \xC3\xC4{9} Getting Configuration\n{14}"
            "{14}          \xC0\xC4{11} Finished!\n{7}");
}

TEST(ConsoleTextsTest, TheTwoReportedConditions) {
  test::CapturedConsole console;
  ShowNoUsersError(console);
  EXPECT_EQ(console.transcript,
            "{14}          \xC3\xC4 \a\a\a\a\a{28}"
            "No USERS.BBS path defined in config file!\n{14}");
  // A fresh console, as the first one's transcript already holds the other error.
  test::CapturedConsole cleared;
  ShowNoSnapshotError(cleared);
  EXPECT_EQ(cleared.transcript,
            "{CLS}{14}          \xC3\xC4{28}\a\a\a\a\a"
            " Please create the .TMP file first by running with a '/T'\n{14}");
}

// PC colours count blue as 1 and red as 4, SGR the other way round: 4 gives 31. 8 adds bold and 16
// blinking, so 28 (16 + 8 + 4) gives 1;5;31.
TEST(ConsoleTextsTest, PcColoursAsSgr) {
  struct Case {
    int colour;
    const char* sgr;
  } cases[] = {
      {7, "\x1b[0;37;40m"},    {9, "\x1b[0;1;34;40m"},
      {11, "\x1b[0;1;36;40m"}, {14, "\x1b[0;1;33;40m"},
      {15, "\x1b[0;1;37;40m"}, {8, "\x1b[0;1;30;40m"},
      {4, "\x1b[0;31;40m"},    {28, "\x1b[0;1;5;31;40m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::SgrOfPcColour(c.colour), c.sgr) << c.colour;
}

}  // namespace
}  // namespace kestrel
