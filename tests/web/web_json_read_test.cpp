// The JSON documents an earlier run left, read back for the index: Kestrel's
// own layout, its strings unescaped; anything else gives nothing.
#include "web/web_json_read.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/daynumber.h"

namespace kestrel {
namespace {

TEST(WebJsonReadTest, StringsAreUnescapedAndControlsLeftOut) {
  struct Case {
    std::string_view literal;
    bool read;
    std::string_view text;  // UTF-8
    size_t left;            // bytes left after the literal
  } cases[] = {
      {"\"Tom\", x", true, "Tom", 3},
      {"\"<b>\\\"&\\\\\\/\"", true, "<b>\"&\\/", 0},
      {"\"\\u263A \\u00e9\"", true, "\u263A \u00E9", 0},
      {"\"\\ud83d\\ude00\"", true, "\U0001F600", 0},
      // A control character, escaped or not, goes into no page.
      {"\"a\\u0007b\\nc\\t\"", true, "abc", 0},
      {"\"a\x07\"", false, "", 0},
      {"\"open", false, "", 0},
      {"\"\\ud83d\"", false, "", 0},
      {"\"\\x41\"", false, "", 0},
      {"Tom", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string_view at = c.literal;
    std::string text;
    EXPECT_EQ(ReadJsonString(at, text), c.read) << c.literal;
    // Nothing is promised about `text` or `at` after a refusal, so only the result is compared.
    if (!c.read) continue;
    EXPECT_EQ(text, c.text) << c.literal;
    EXPECT_EQ(at.size(), c.left) << c.literal;
  }
}

TEST(WebJsonReadTest, GraphFiguresAreTheGoalAndTheNewestDay) {
  // The document is cut in two so that each call below can put its own goal line, or none, where
  // the layout has it.
  const std::string head =
      "{\n  \"board\": \"x\",\n  \"written\": \"2027-01-01T21:05:09+01:00\",\n"
      "  \"graph\": \"calls\",\n";
  const std::string days =
      "  \"scaleStep\": 1,\n  \"days\": [\n"
      "    {\"date\": null, \"calls\": 0, \"messages\": 0},\n"
      "    {\"date\": \"2027-01-01\", \"calls\": 6, \"messages\": 25}\n"
      "  ]\n}\n";
  std::optional<GraphFigures> figures =
      ReadGraphFigures(head + "  \"goal\": 7.5,\n" + days);
  ASSERT_TRUE(figures);
  ASSERT_TRUE(figures->goal);
  EXPECT_EQ(*figures->goal, 7.5f);
  EXPECT_EQ(figures->newestDay.dayNumber, DayNumberOf(1, 1, 2027));
  EXPECT_EQ(figures->newestDay.calls, 6);
  EXPECT_EQ(figures->newestDay.messages, 25);

  // A null goal is a valid document with no goal set; a missing goal line, below, makes the whole
  // reading fail.
  figures = ReadGraphFigures(head + "  \"goal\": null,\n" + days);
  ASSERT_TRUE(figures);
  EXPECT_FALSE(figures->goal);

  EXPECT_FALSE(ReadGraphFigures(head + days));  // no goal
  EXPECT_FALSE(ReadGraphFigures(""));
  EXPECT_FALSE(ReadGraphFigures("<html>"));
}

TEST(WebJsonReadTest, NewestCallerIsTheListsLastRow) {
  // Starts with the quote that closes the last caller's name.
  const std::string end =
      "\", \"baud\": 2400, \"logon\": \"21:05\", \"logoff\": \"21:37\", "
      "\"calls\": 1, \"new\": true}\n  ]\n}\n";
  // The outer optional tells whether the text could be read, the inner one whether the list has a
  // caller. The name holds `"},{"` in escaped form, so a search for the row's end that ignores
  // escapes would stop inside it.
  std::optional<std::optional<TodaysCaller>> newest = ReadNewestCaller(
      "    {\"number\": 1, \"name\": \"Ann\", \"baud\": 2400, \"logon\": "
      "\"20:00\", \"logoff\": \"20:10\", \"calls\": 3, \"new\": false},\n"
      "    {\"number\": 2, \"name\": \"<script>\\\"},{\\\"" +
      end);
  ASSERT_TRUE(newest && *newest);
  EXPECT_EQ((*newest)->name, "<script>\"},{\"");
  EXPECT_EQ((*newest)->logOn, "21:05");
  EXPECT_EQ((*newest)->logOff, "21:37");
  EXPECT_TRUE((*newest)->firstCall);

  newest = ReadNewestCaller("  \"list\": \"today\",\n  \"callers\": []\n}\n");
  ASSERT_TRUE(newest);
  EXPECT_FALSE(*newest);

  // A last row lacking a field is a failed reading, not an empty list.
  EXPECT_FALSE(ReadNewestCaller(
      "    {\"number\": 2, \"name\": \"Ann\"}\n  ]\n}\n"));  // no logon
  EXPECT_FALSE(ReadNewestCaller("garbage"));
}

}  // namespace
}  // namespace kestrel
