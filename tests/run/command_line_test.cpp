#include "run/command_line.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

Settings Switches(std::string_view tail) {
  Settings settings;
  ReadSwitches(tail, settings);
  return settings;
}

// The switch fields as a short text: node, then the letters of the switches
// set.
std::string Summary(const Settings& s) {
  // to_string gives six decimals and three characters are kept: 2 becomes "2.0", 12 becomes "12."
  // and -4 becomes "-4.", which is why the table's node texts differ in form.
  std::string out = std::to_string(s.nodeNumber).substr(0, 3) + ":";
  if (s.snapshotRun) out += "T";
  if (s.logCall) out += "L";
  if (s.skipProcessing) out += "B";
  if (s.frontDoor) out += "F";
  if (s.todaysCallers) out += "C";
  if (s.yesterdaysCallers) out += "Y";
  if (s.noGraphs) out += "N";
  return out;
}

TEST(SwitchesTest, Table) {
  struct Case {
    const char* tail;
    const char* summary;
  } cases[] = {
      {"", "0.0:"},
      {"/t /f", "0.0:TF"},
      {"/N2 /NOBULL", "2.0:N"},
      {"/NOBULL /N2", "2.0:N"},
      {"/N3 /N1", "1.0:"},
      {"/N 2", "0.0:"},
      {"/N0", "0.0:"},
      {"/N-4", "-4.:"},
      {"/N2.5", "2.5:"},
      {"/n12", "12.:"},
      {"/NX", "0.0:"},
      {"/N2A", "2.0:"},
      // Only E or D begins an exponent: the minus ends the number.
      {"/N1-2", "1.0:"},
      {"/N1E1", "10.:"},
      {"/T/L", "0.0:"},
      {"/T1 /CTX", "0.0:"},
      {"  /L   /B  ", "0.0:LB"},
      {"/ct /cy /CY", "0.0:CY"},
      {"/T\t/L", "0.0:"},
      {"junk /? /F", "0.0:F"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Summary(Switches(c.tail)), c.summary) << '"' << c.tail << '"';
  }
}

TEST(SwitchesTest, OnlyTheBlankSeparatesWords) {
  EXPECT_EQ(CommandWords("  /T\t/L  /N3 "),
            (std::vector<std::string>{"/T\t/L", "/N3"}));
}

}  // namespace
}  // namespace kestrel
