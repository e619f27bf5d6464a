// The data beside the pages: calls.json, mess.json, today.json, yest.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/daynumber.h"
#include "web/web_json.h"
#include "web/web_time.h"

namespace kestrel {
namespace {

TEST(WebJsonTest, TimesDatesAndNumbers) {
  // The clock's date is month first, whereas DayNumberOf takes day, month, year: both lines mean 4
  // February.
  EXPECT_EQ(LocalIsoTime("02-04-1997", "09:05:00"), "1997-02-04T09:05:00");
  EXPECT_EQ(IsoDateOfDayNumber(DayNumberOf(4, 2, 1997)), "1997-02-04");
  EXPECT_EQ(IsoDateOfDayNumber(DayNumberOf(29, 2, 2024)), "2024-02-29");
  // Day numbers outside 1900 to 2099 give an empty string; both end days still count as inside.
  // The two numbers near the limits of a 32-bit int must come out the same way, without the date
  // arithmetic overflowing.
  EXPECT_EQ(IsoDateOfDayNumber(0), "");
  EXPECT_EQ(IsoDateOfDayNumber(DayNumberOf(1, 1, 1900)), "1900-01-01");
  EXPECT_EQ(IsoDateOfDayNumber(DayNumberOf(31, 12, 2099)), "2099-12-31");
  EXPECT_EQ(IsoDateOfDayNumber(DayNumberOf(1, 1, 1900) - 1), "");
  EXPECT_EQ(IsoDateOfDayNumber(DayNumberOf(31, 12, 2099) + 1), "");
  EXPECT_EQ(IsoDateOfDayNumber(-2000000000), "");
  EXPECT_EQ(IsoDateOfDayNumber(2000000000), "");
  EXPECT_EQ(JsonNumber(25), "25");
  EXPECT_EQ(JsonNumber(12.5f), "12.5");
  EXPECT_EQ(JsonNumber(0.5f), "0.5");
  EXPECT_EQ(JsonNumber(-3), "-3");
  EXPECT_EQ(JsonNumber(9999), "9999");
  EXPECT_EQ(JsonNumber(-0.0f), "-0");
  // The shorter notation wins, and plain digits win a tie: 10000 and 1e+04 are both five
  // characters, but 100000 is six against the five of 1e+05.
  EXPECT_EQ(JsonNumber(10000), "10000");
  EXPECT_EQ(JsonNumber(100000), "1e+05");
  EXPECT_EQ(JsonNumber(1e30f), "1e+30");
  // JSON has no way to write infinity or NaN, so null stands for them and the document stays
  // readable.
  EXPECT_EQ(JsonNumber(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<float>::quiet_NaN()), "null");
}

TEST(WebJsonTest, GraphDataHoldsTheThirtyFiveColumnsOldestFirst) {
  WebGraph graph;
  // Each entry is day number, calls, messages. Index 34 is the newest column, and the 33 columns
  // before these two are left unset.
  graph.days[33] = {DayNumberOf(3, 2, 1997), 7, 12};
  graph.days[34] = {DayNumberOf(4, 2, 1997), 25, 3};
  graph.goal = 7.5f;
  graph.scaleStep = 2;
  std::string days;
  // Unset columns are still written, with a null date and zeros, so the array has 35 entries
  // however short the history is.
  for (int i = 0; i < 33; ++i) {
    days += "    {\"date\": null, \"calls\": 0, \"messages\": 0},\n";
  }
  EXPECT_EQ(
      GraphJson(WebBulletin::kCalls, graph, "Owl \"Nest\"",
                "1997-02-04T09:05:00"),
      "{\n"
      "  \"board\": \"Owl \\\"Nest\\\"\",\n"
      "  \"written\": \"1997-02-04T09:05:00\",\n"
      "  \"graph\": \"calls\",\n"
      "  \"goal\": 7.5,\n"
      "  \"scaleStep\": 2,\n"
      "  \"days\": [\n" +
          days +
          "    {\"date\": \"1997-02-03\", \"calls\": 7, \"messages\": 12},\n"
          "    {\"date\": \"1997-02-04\", \"calls\": 25, \"messages\": 3}\n"
          "  ]\n"
          "}\n");
  // The same figures serve both graphs; the bulletin kind picks the name written under "graph".
  EXPECT_NE(GraphJson(WebBulletin::kMessages, graph, "", "")
                .find("\"graph\": \"messages\",\n"),
            std::string::npos);
}

// Hostile names stay strings; control bytes come as the characters CP437
// shows for them, and the board name is CP437 too.
TEST(WebJsonTest, CallersDataWithHostileNames) {
  // Lengths are given where a string holds a NUL or is counted by hand, as a plain literal would
  // end at the NUL: \x01, \x00 and ":30" make 5 bytes. The call counts show that "new" is true for
  // exactly 1, not for 140 or -3, and that a negative count is written as it is.
  std::vector<WebCaller> rows = {
      {"\"},{\"x\":\"", 28800, "08:30", "08:59", 140},
      {"<script>alert(1)</script>", 14400, "09:00", "09:01", 1},
      {std::string("Bell\x07 \\ \x8E", 9), 57600, std::string("\x01\x00:30", 5),
       "1\x1F:00", -3},
  };
  // The NUL in the logon comes out as a blank. Angle brackets stay unescaped, since only quotes
  // and backslashes would end or alter a JSON string here.
  EXPECT_EQ(CallersJson(WebBulletin::kYesterday, rows, "Caf\x82", "T"),
            "{\n"
            "  \"board\": \"Caf\u00E9\",\n"
            "  \"written\": \"T\",\n"
            "  \"list\": \"yesterday\",\n"
            "  \"callers\": [\n"
            "    {\"number\": 1, \"name\": \"\\\"},{\\\"x\\\":\\\"\", "
            "\"baud\": 28800, "
            "\"logon\": \"08:30\", \"logoff\": \"08:59\", \"calls\": 140, "
            "\"new\": false},\n"
            "    {\"number\": 2, \"name\": \"<script>alert(1)</script>\", "
            "\"baud\": 14400, "
            "\"logon\": \"09:00\", \"logoff\": \"09:01\", \"calls\": 1, "
            "\"new\": true},\n"
            "    {\"number\": 3, \"name\": \"Bell\u2022 \\\\ \u00C4\", "
            "\"baud\": 57600, "
            "\"logon\": \"\u263A :30\", \"logoff\": \"1\u25BC:00\", \"calls\": "
            "-3, \"new\": false}\n"
            "  ]\n"
            "}\n");
  // An empty list closes its bracket on the same line, the form ReadNewestCaller takes as a list
  // without callers.
  EXPECT_EQ(
      CallersJson(WebBulletin::kToday, {}, "", "T"),
      "{\n  \"board\": \"\",\n  \"written\": \"T\",\n  \"list\": \"today\",\n"
      "  \"callers\": []\n}\n");
}

}  // namespace
}  // namespace kestrel
