// The web pages: a screen of cells drawn by CSS whose text is the screen's
// own characters, with the board's links, heading and time around it, and
// the index.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/daynumber.h"
#include "web/ansi_screen.h"
#include "web/web_page.h"

namespace kestrel {
namespace {

std::string Between(const std::string& text, const std::string& from,
                    const std::string& to) {
  size_t start = text.find(from);
  if (start == std::string::npos) return "(no " + from + ")";
  size_t end = text.find(to, start);
  if (end == std::string::npos) return "(no " + to + ")";
  return text.substr(start, end + to.size() - start);
}

PageFrame Frame(std::string title = "t") {
  PageFrame frame;
  frame.title = std::move(title);
  frame.heading = "<Owl> & Co: Calls per day";
  frame.nav = {{"index.html", "Index", false},
               {"calls.html", "Calls per day", true},
               {"today.html", "Today's callers", false}};
  frame.shows = "Shows 1 day with calls: 2027-01-01.";
  frame.writtenIso = "2027-01-01T21:05:09+01:00";
  frame.writtenText = "2027-01-01 21:05:09 (UTC+01:00)";
  return frame;
}

// The screen's rows, between the screen's start and its end.
std::string Rows(const std::string& page) {
  return Between(page, "<div class=\"s\"><div class=\"c\"\n>", "</div></div>");
}

TEST(WebPageTest, HeadAndHeaderNameTheBoardAndFetchNothing) {
  std::string page = BulletinPage(
      Frame("Calls per day \u2013 <b>Owl</b> & \"Co\""), RenderAnsi("x"), {});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, "
                       "initial-scale=1\">\n",
                       0),
            0u);
  EXPECT_EQ(Between(page, "<title>", "</title>"),
            "<title>Calls per day \u2013 &lt;b&gt;Owl&lt;/b&gt; &amp; "
            "&quot;Co&quot;</title>");
  // The icon is in the page itself.
  EXPECT_NE(page.find("</title>\n<link rel=\"icon\" type=\"image/png\" "
                      "href=\"data:image/png;base64,iVBORw0KGgo"),
            std::string::npos);
  // Nothing else that could fetch (the icon's data may hold "//").
  std::string rest = page;
  rest.erase(rest.find("<link rel=\"icon\""),
             rest.find(">\n<style>") - rest.find("<link rel=\"icon\""));
  for (const char* fetching : {"<script", "<link", "<img", "src=", "url(",
                               "@import", "http:", "https:", "//"}) {
    EXPECT_EQ(rest.find(fetching), std::string::npos) << fetching;
  }
  EXPECT_NE(page.find("@media (prefers-reduced-motion:reduce)"
                      "{.r .k{animation:none}}"),
            std::string::npos);
  EXPECT_EQ(Between(page, "<header>", "</header>"),
            "<header>\n<nav aria-label=\"Bulletins\">"
            "<a href=\"index.html\">Index</a> "
            "<a href=\"calls.html\" aria-current=\"page\">Calls per day</a> "
            "<a href=\"today.html\">Today&#39;s callers</a></nav>\n"
            "<h1>&lt;Owl&gt; &amp; Co: Calls per day</h1>\n"
            "<p>Shows 1 day with calls: 2027-01-01. Written "
            "<time datetime=\"2027-01-01T21:05:09+01:00\">2027-01-01 21:05:09 "
            "(UTC+01:00)</time>.</p>\n</header>");
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

// Each run of cells drawn alike is one element --w cells wide holding the
// cells' characters as the page's text; the five block characters and the
// bars' "█▌" pairs are coloured areas over their characters (which stay
// text, transparent); blanks on black are blanks; the blanks at the end of
// a row are left out, all but one of a blank row.
TEST(WebPageTest, CellsAreRunsOfFixedWidthHoldingTheirCharacters) {
  Screen screen = RenderAnsi(
      "  \x1B[0;1;37;44mAB \x1B[0;1;5;31;40mNew\x1B[0;1;1;33;40m\xDB\xDB\xDD"
      "\x1B[0;37;47m \x1B[0;1;30;40m\xDC\x1B[0m   \r\n"
      "\r\n"
      "<&\"'>\x1B[0;1;1;33;44m\xDB\xDD\xDB\xDD\xDB\x1B[0;1;1;33;"
      "41m\xDD\xDB\xDD");
  std::string page = BulletinPage(Frame(), screen, {});
  EXPECT_EQ(Rows(page),
            "<div class=\"s\"><div class=\"c\"\n>"
            "<div class=\"r\">"
            "<i style=\"--w:2\">  </i>"
            "<i class=\"f15 g1\" style=\"--w:3\">AB </i>"
            "<i class=\"f12 k\" style=\"--w:3\">New</i>"
            "<i class=\"f14 b bf\" style=\"--w:2\">\u2588\u2588</i>"
            "<i class=\"f14 b bl\">\u258C</i>"
            "<i class=\"f7 g7\"> </i>"
            "<i class=\"f8 b bd\">\u2584</i>"
            "</div\n>"
            // A row of nothing keeps one blank: a line of the text.
            "<div class=\"r\"><i> </i></div\n>"
            "<div class=\"r\"><i class=\"f7\" style=\"--w:5\">"
            "&lt;&amp;&quot;&#39;&gt;</i>"
            // The pairs end where the half block's background changes.
            "<i class=\"f14 g1 b bp\" style=\"--w:5\">"
            "\u2588\u258C\u2588\u258C\u2588</i>"
            "<i class=\"f14 g4 b bl\">\u258C</i>"
            "<i class=\"f14 g4 b bp\" style=\"--w:2\">\u2588\u258C</i>"
            "</div\n>"
            "</div></div>");
}

// Where a run ends: a cell joins the run before it only when it is drawn
// alike, so a coloured background is never lost to the run before it and
// blanks on a background never vanish into blanks on black. The cases are
// pieces of Kestrel's bulletins: a board name with colour codes after its
// centring blanks, the row label (NUMBER 11,0) and the border and axis
// (BORDER 11,4) of a graph, and a title moved right by 19 columns.
TEST(WebPageTest, RunsEndWhereTheBackgroundChanges) {
  struct Case {
    const char* ansi;
    const char* row;  // the row's cells between <div class="r"> and </div
  } cases[] = {
      {"  \x1B[0;1;37;44m  Owl  ",
       "<i style=\"--w:2\">  </i>"
       "<i class=\"f15 g1\" style=\"--w:7\">  Owl  </i>"},
      {"   \x1B[0;44m   ",
       "<i style=\"--w:3\">   </i><i class=\"f7 g1\" style=\"--w:3\">   </i>"},
      {"\x1B[0;1;1;36;40m  1\x1B[0;1;1;36;41m\xB3",
       "<i style=\"--w:2\">  </i><i class=\"f11\">1</i>"
       "<i class=\"f11 g4 b x3\">\u2502</i>"},
      {"\x1B[0;1;1;36;41m   \xC0\xC4\xC4",
       "<i class=\"f11 g4\" style=\"--w:3\">   </i>"
       "<i class=\"f11 g4 b x9\">\u2514</i>"
       "<i class=\"f11 g4 b x12\" style=\"--w:2\">\u2500\u2500</i>"},
      {"\x1B[0;1;1;36;41mab\x1B[0;1;1;36;40mcd",
       "<i class=\"f11 g4\" style=\"--w:2\">ab</i>"
       "<i class=\"f11\" style=\"--w:2\">cd</i>"},
      {"\x1B[0;1;1;36;40mab\x1B[0;1;1;36;41mcd",
       "<i class=\"f11\" style=\"--w:2\">ab</i>"
       "<i class=\"f11 g4\" style=\"--w:2\">cd</i>"},
      {"\x1B[0;1;1;36;40mab\x1B[0;1;1;36;41m  ",
       "<i class=\"f11\" style=\"--w:2\">ab</i>"
       "<i class=\"f11 g4\" style=\"--w:2\">  </i>"},
      {"\x1B[19C\x1B[0;1;33;40mToday",
       "<i style=\"--w:19\">                   </i>"
       "<i class=\"f14\" style=\"--w:5\">Today</i>"},
  };
  for (const Case& c : cases) {
    std::string page = BulletinPage(Frame(), RenderAnsi(c.ansi), {});
    EXPECT_EQ(Between(page, "<div class=\"r\">", "</div\n>"),
              std::string("<div class=\"r\">") + c.row + "</div\n>")
        << testing::PrintToString(std::string(c.ansi));
  }
}

// The single line characters are lines drawn in their own cells, each arm
// to the cell's edge (the class names the arms: 1 up, 2 down, 4 left,
// 8 right), so that a box's lines meet; "─" runs on.
TEST(WebPageTest, LineCharactersAreDrawnCellByCell) {
  std::string page = BulletinPage(
      Frame(),
      RenderAnsi("\xDA\xC4\xC4\xBF\r\n\xB3\xB3 \xB3\xC3\xB4\xC5\r\n"
                 "\xC0\xC1\xC2\xD9"),
      {});
  EXPECT_EQ(Rows(page),
            "<div class=\"s\"><div class=\"c\"\n>"
            "<div class=\"r\"><i class=\"f7 b x10\">\u250C</i>"
            "<i class=\"f7 b x12\" style=\"--w:2\">\u2500\u2500</i>"
            "<i class=\"f7 b x6\">\u2510</i></div\n>"
            "<div class=\"r\"><i class=\"f7 b x3\">\u2502</i>"
            "<i class=\"f7 b x3\">\u2502</i><i> </i>"
            "<i class=\"f7 b x3\">\u2502</i><i class=\"f7 b x11\">\u251C</i>"
            "<i class=\"f7 b x7\">\u2524</i><i class=\"f7 b x15\">\u253C</i>"
            "</div\n>"
            "<div class=\"r\"><i class=\"f7 b x9\">\u2514</i>"
            "<i class=\"f7 b x13\">\u2534</i><i class=\"f7 b x14\">\u252C</i>"
            "<i class=\"f7 b x5\">\u2518</i></div\n>"
            "</div></div>");
}

// A graph's page: over the screen one column a day, which tells its day
// when pointed at, and the days in a table for screen readers.
TEST(WebPageTest, GraphDaysAreTitledAndTabled) {
  WebGraph graph;
  graph.days[33] = {DayNumberOf(31, 12, 2026), 12, 1};
  graph.days[34] = {DayNumberOf(1, 1, 2027), 1234, 7};
  graph.screenColumn = 4;
  graph.screenRow = 1;
  graph.screenRows = 20;
  std::string page = BulletinPage(Frame(), RenderAnsi("x"), {&graph, nullptr});
  std::string columns =
      "<div class=\"d\" aria-hidden=\"true\" "
      "style=\"--x:4;--y:1;--n:20\">";
  std::string rows;
  for (int i = 0; i < 33; ++i) {
    columns += "<i title=\"no day yet\"></i>";
    rows += "<tr><td>no day yet</td><td>0</td><td>0</td></tr>\n";
  }
  columns +=
      "<i title=\"2026-12-31: 12 calls, 1 message\"></i>"
      "<i title=\"2027-01-01: 1234 calls, 7 messages\"></i></div>";
  rows +=
      "<tr><td>2026-12-31</td><td>12</td><td>1</td></tr>\n"
      "<tr><td>2027-01-01</td><td>1234</td><td>7</td></tr>\n";
  EXPECT_EQ(Between(page, "<div class=\"d\"", "</div>"), columns);
  EXPECT_EQ(Between(page, "<div class=\"v\">", "</table></div>\n"),
            "<div class=\"v\"><table>\n<caption>The days of the graph, oldest "
            "first</caption>\n<tr><th>Day</th><th>Calls</th>"
            "<th>Messages</th></tr>\n" +
                rows + "</table></div>\n");
}

// A callers list's table holds the numbers the list's three-character
// columns cut: the row number past 99, the calls past 999.
TEST(WebPageTest, CallersTableHoldsWholeNumbers) {
  std::vector<WebCaller> callers(101, {"Ann", 2400, "10:00", "10:05", 5});
  callers[0] = {"Tom <O>", 28800, "07:42", "08:05", 1000};
  callers[1] = {"Ingrid \x01", 33600, "12:30", "13:02", 1};
  callers[100] = {"Walt", 14400, "21:15", "21:48", 12345};
  std::string page =
      BulletinPage(Frame(), RenderAnsi("x"), {nullptr, &callers});
  std::string table = Between(page, "<div class=\"v\">", "</table></div>\n");
  EXPECT_EQ(table.rfind("<div class=\"v\"><table>\n<caption>The callers of the "
                        "list, in its order</caption>\n<tr><th>Number</th>"
                        "<th>Name</th><th>Baud</th><th>Logon</th><th>Logoff"
                        "</th><th>Calls</th></tr>\n"
                        "<tr><td>1</td><td>Tom &lt;O&gt;</td><td>28800</td>"
                        "<td>07:42</td><td>08:05</td><td>1000</td></tr>\n"
                        "<tr><td>2</td><td>Ingrid \u263A</td><td>33600</td>"
                        "<td>12:30</td><td>13:02</td><td>new</td></tr>\n",
                        0),
            0u);
  EXPECT_NE(table.find("\n<tr><td>101</td><td>Walt</td><td>14400</td>"
                       "<td>21:15</td><td>21:48</td><td>12345</td></tr>\n"
                       "</table></div>\n"),
            std::string::npos);
}

// A page too long to be held whole is handed over in pieces of about
// 64 KiB, which put together are the page.
TEST(WebPageTest, LongPageInPieces) {
  std::string ansi;
  for (int i = 0; i < 3000; ++i)
    ansi += "\x1B[0;1;33;44m" + std::to_string(i) + " \xDB\xDD\r\n";
  Screen screen = RenderAnsi(ansi);
  std::vector<WebCaller> callers(3000, {"Ann", 2400, "10:00", "10:05", 5});
  std::vector<size_t> sizes;
  std::string joined;
  StreamBulletinPage(Frame(), screen, {nullptr, &callers},
                     [&](std::string_view piece) {
                       sizes.push_back(piece.size());
                       joined += piece;
                     });
  ASSERT_GT(sizes.size(), 3u);
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    EXPECT_GE(sizes[i], 65536u);
    EXPECT_LT(sizes[i], 65536u + 16384u);
  }
  EXPECT_EQ(joined, BulletinPage(Frame(), screen, {nullptr, &callers}));
}

// The rows of cells a page holds make, with another frame and figures,
// the page the screen would: a graph's page and a list's, rows of text,
// blocks, lines and blanks. A text without rows gives none.
TEST(WebPageTest, RowsOfAPageMakeThePageOfItsScreen) {
  WebGraph graph;
  graph.days[34] = {DayNumberOf(1, 1, 2027), 6, 25};
  std::vector<WebCaller> callers(2, {"Tom <O>", 2400, "10:00", "10:05", 5});
  const Screen screen = RenderAnsi(
      "\x1B[2J\x1B[1;33;44m Calls \x1B[0m\r\n\r\n\xDA\xC4\xC4\xBF "
      "\xDB\xDD\xDB\xDD\xDC\r\n\xB3</div>\xB3 \x1B[5m!\r\n");
  PageFrame other = Frame("u");
  other.nav.pop_back();
  for (PageFigures figures :
       {PageFigures{&graph, nullptr}, PageFigures{nullptr, &callers}}) {
    const std::string page = BulletinPage(Frame(), screen, figures);
    const std::string rows(ScreenRowsOf(page));
    // Four rows, whole.
    EXPECT_NE(
        page.find("<div class=\"s\"><div class=\"c\"\n>" + rows + "</div><"),
        std::string::npos);
    EXPECT_EQ(rows.find("<div class=\"r\">"), 0u);
    EXPECT_EQ(rows.size() - rows.rfind("</div\n>"), 7u);
    EXPECT_EQ(rows.find("</div>"), std::string::npos);
    EXPECT_EQ(BulletinPageOfRows(other, rows, figures),
              BulletinPage(other, screen, figures));
  }
  EXPECT_EQ(ScreenRowsOf("<html>no rows</html>"), "");
}

TEST(WebPageTest, IndexLinksThePagesTellsTodayAndWhen) {
  std::string page = IndexPage(
      "<Owl's>",
      {{"calls.html", "calls.json", "Calls per day"},
       {"today.html", "today.json", "Today's callers"}},
      {"Today, 2027-01-01: 6 calls (goal 10).", "Newest caller: <Ann>."},
      "2027-01-01T21:05:09-05:30", "2027-01-01 21:05:09 (UTC-05:30)");
  EXPECT_EQ(Between(page, "<title>", "</title>"),
            "<title>&lt;Owl&#39;s&gt;</title>");
  EXPECT_EQ(Between(page, "<body>", "</body>"),
            "<body>\n<main>\n<h1>&lt;Owl&#39;s&gt;</h1>\n"
            "<nav aria-label=\"Bulletins\">\n<ul>\n"
            "<li><a href=\"calls.html\">Calls per day</a> "
            "(<a href=\"calls.json\">JSON</a>)</li>\n"
            "<li><a href=\"today.html\">Today&#39;s callers</a> "
            "(<a href=\"today.json\">JSON</a>)</li>\n"
            "</ul>\n</nav>\n"
            "<p>Today, 2027-01-01: 6 calls (goal 10).</p>\n"
            "<p>Newest caller: &lt;Ann&gt;.</p>\n"
            "<p>Written <time datetime=\"2027-01-01T21:05:09-05:30\">"
            "2027-01-01 21:05:09 (UTC-05:30)</time>.</p>\n"
            "</main>\n</body>");
  EXPECT_NE(IndexPage("", {}).find("<h1>Bulletins</h1>"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
