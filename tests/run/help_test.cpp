#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run/command_line.h"
#include "run/run.h"

namespace kestrel {
namespace {

// --help must fit one 80x24 screen together with the command that asked
// for it and the next prompt, and list every switch.
TEST(UsageTextTest, FitsOneScreenAndNamesEverySwitch) {
  std::string text = UsageText();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), 79u) << line;
    for (char c : line) {
      EXPECT_TRUE(c >= 32 && c < 127) << "not plain ASCII: " << line;
    }
  }
  EXPECT_LE(count, 22);
  // Each switch as the summary shows it: "/N<node>", the others followed
  // by a blank.
  for (std::string_view word : SwitchWords()) {
    std::string shown = std::string(word) + (word == "/N" ? "<node>" : " ");
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  }
  for (const char* word : {"--check", "--serve", "--help", "/?", "--version"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace kestrel
