// The web pages: a screen of cells drawn by CSS with the plain bulletin as
// the page's only text, and the index.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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

TEST(WebPageTest, HeadNamesTheBoardAndFetchesNothing) {
  std::string page = BulletinPage("Calls per day \u2013 <b>Owl</b> & \"Co\"",
                                  RenderAnsi("x"), "x");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n",
                       0),
            0u);
  EXPECT_EQ(Between(page, "<title>", "</title>"),
            "<title>Calls per day \u2013 &lt;b&gt;Owl&lt;/b&gt; &amp; "
            "&quot;Co&quot;</title>");
  for (const char* fetching : {"<script", "<link", "<img", "src=", "href=",
                               "url(", "@import", "http:", "https:", "//"}) {
    EXPECT_EQ(page.find(fetching), std::string::npos) << fetching;
  }
  EXPECT_NE(page.find("@media (prefers-reduced-motion:reduce)"
                      "{.k::before{animation:none}}"),
            std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

// Each run of cells drawn alike is one element 10 pixels a cell wide: text
// in a data attribute (so that it is no text of the page), the five block
// characters and the bars' "█▌" pairs as coloured areas, blanks on black as
// empty room, nothing for the blanks at the end of a row.
TEST(WebPageTest, CellsAreRunsOfFixedWidth) {
  Screen screen = RenderAnsi(
      "  \x1B[0;1;37;44mAB \x1B[0;1;5;31;40mNew\x1B[0;1;1;33;40m\xDB\xDB\xDD"
      "\x1B[0;37;47m \x1B[0;1;30;40m\xDC\x1B[0m   \r\n"
      "\r\n"
      "<&\"'>\x1B[0;1;1;33;44m\xDB\xDD\xDB\xDD\xDB\x1B[0;1;1;33;"
      "41m\xDD\xDB\xDD");
  std::string page = BulletinPage("t", screen, "plain\r\ntext");
  EXPECT_EQ(
      Between(page, "<body>", "</html>\n"),
      "<body><main class=\"s\"><div class=\"c\" aria-hidden=\"true\"\n>"
      "<div class=\"r\">"
      "<i style=\"width:20px\"></i>"
      "<i class=\"f15 g1\" style=\"width:30px\" data-t=\"AB \"></i>"
      "<i class=\"f12 k\" style=\"width:30px\" data-t=\"New\"></i>"
      "<i class=\"f14 bf\" style=\"width:20px\"></i>"
      "<i class=\"f14 bl\"></i>"
      "<i class=\"f7 g7\" data-t=\" \"></i>"
      "<i class=\"f8 bd\"></i>"
      "</div\n>"
      "<div class=\"r\"></div\n>"
      "<div class=\"r\"><i class=\"f7\" style=\"width:50px\" "
      "data-t=\"&lt;&amp;&quot;&#39;&gt;\"></i>"
      // The pairs end where the half block's background changes.
      "<i class=\"f14 g1 bp\" style=\"width:50px\"></i>"
      "<i class=\"f14 g4 bl\"></i>"
      "<i class=\"f14 g4 bp\" style=\"width:20px\"></i>"
      "</div\n>"
      "</div><pre class=\"t\">\nplain\ntext</pre></main></body>\n</html>\n");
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
       "<i style=\"width:20px\"></i>"
       "<i class=\"f15 g1\" style=\"width:70px\" data-t=\"  Owl  \"></i>"},
      {"   \x1B[0;44m   ",
       "<i style=\"width:30px\"></i>"
       "<i class=\"f7 g1\" style=\"width:30px\" data-t=\"   \"></i>"},
      {"\x1B[0;1;1;36;40m  1\x1B[0;1;1;36;41m\xB3",
       "<i style=\"width:20px\"></i><i class=\"f11\" data-t=\"1\"></i>"
       "<i class=\"f11 g4\" data-t=\"\u2502\"></i>"},
      {"\x1B[0;1;1;36;41m   \xC0\xC4\xC4",
       "<i class=\"f11 g4\" style=\"width:60px\" "
       "data-t=\"   \u2514\u2500\u2500\"></i>"},
      {"\x1B[0;1;1;36;41mab\x1B[0;1;1;36;40mcd",
       "<i class=\"f11 g4\" style=\"width:20px\" data-t=\"ab\"></i>"
       "<i class=\"f11\" style=\"width:20px\" data-t=\"cd\"></i>"},
      {"\x1B[0;1;1;36;40mab\x1B[0;1;1;36;41m  ",
       "<i class=\"f11\" style=\"width:20px\" data-t=\"ab\"></i>"
       "<i class=\"f11 g4\" style=\"width:20px\" data-t=\"  \"></i>"},
      {"\x1B[19C\x1B[0;1;33;40mToday",
       "<i style=\"width:190px\"></i>"
       "<i class=\"f14\" style=\"width:50px\" data-t=\"Today\"></i>"},
  };
  for (const Case& c : cases) {
    std::string page = BulletinPage("t", RenderAnsi(c.ansi), "x");
    EXPECT_EQ(Between(page, "<div class=\"r\">", "</div\n>"),
              std::string("<div class=\"r\">") + c.row + "</div\n>")
        << testing::PrintToString(std::string(c.ansi));
  }
}

// The text layer is the plain bulletin as Unicode, escaped like any HTML
// text; a page can never close its <pre> early.
TEST(WebPageTest, TextIsThePlainBulletinEscaped) {
  std::string page = BulletinPage(
      "t", Screen{},
      "\xB3<script>alert(1)</script></pre><p>\"},{\"x\":\"'&\r\n\xDB\x07\r\n");
  EXPECT_EQ(Between(page, "<pre class=\"t\">", "</pre>"),
            "<pre class=\"t\">\n\u2502&lt;script&gt;alert(1)&lt;/script&gt;"
            "&lt;/pre&gt;&lt;p&gt;&quot;},{&quot;x&quot;:&quot;&#39;&amp;\n"
            "\u2588\u2022\n</pre>");
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// A page too long to be held whole is handed over in pieces of about
// 64 KiB, which put together are the page; a CR LF where a piece of the
// text ends stays one line end, and a CR before it stays a character.
TEST(WebPageTest, LongPageInPieces) {
  std::string ansi;
  for (int i = 0; i < 3000; ++i)
    ansi += "\x1B[0;1;33;44m" + std::to_string(i) + " \xDB\xDD\r\n";
  Screen screen = RenderAnsi(ansi);
  for (size_t before : {16382u, 16383u, 16384u}) {
    std::string plain = std::string(before, 'a') + "\r\r\n<b>" +
                        std::string(40000, 'c') + "\r\n";
    std::vector<size_t> sizes;
    std::string joined;
    StreamBulletinPage("t", screen, plain, [&](std::string_view piece) {
      sizes.push_back(piece.size());
      joined += piece;
    });
    ASSERT_GT(sizes.size(), 3u) << before;
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
      EXPECT_GE(sizes[i], 65536u) << before;
      EXPECT_LT(sizes[i], 65536u + 16384u * 8) << before;
    }
    EXPECT_EQ(joined, BulletinPage("t", screen, plain)) << before;
    EXPECT_EQ(Between(joined, "<pre class=\"t\">", "</pre>"),
              "<pre class=\"t\">\n" + std::string(before, 'a') +
                  "\u266A\n&lt;b&gt;" + std::string(40000, 'c') + "\n</pre>")
        << before;
  }
}

TEST(WebPageTest, IndexLinksThePagesAndTheirData) {
  std::string page =
      IndexPage("<Owl's>", {{"calls.html", "calls.json", "Calls per day"},
                            {"today.html", "today.json", "Today's callers"}});
  EXPECT_EQ(Between(page, "<title>", "</title>"),
            "<title>&lt;Owl&#39;s&gt;</title>");
  EXPECT_EQ(Between(page, "<body>", "</body>"),
            "<body>\n<main>\n<h1>&lt;Owl&#39;s&gt;</h1>\n<ul>\n"
            "<li><a href=\"calls.html\">Calls per day</a> "
            "(<a href=\"calls.json\">JSON</a>)</li>\n"
            "<li><a href=\"today.html\">Today&#39;s callers</a> "
            "(<a href=\"today.json\">JSON</a>)</li>\n"
            "</ul>\n</main>\n</body>");
  EXPECT_NE(IndexPage("", {}).find("<h1>Bulletins</h1>"), std::string::npos);
}

}  // namespace
}  // namespace kestrel
