// The text rules of the web pages and their data: code page 437 as a PC
// screen shows it, and the escapes that keep a caller's name from changing
// a page or a JSON document.
#include <gtest/gtest.h>

#include <string>

#include "web/web_text.h"

namespace kestrel {
namespace {

TEST(WebTextTest, ScreenGlyphsOfControlAndUpperBytes) {
  struct Case {
    unsigned char byte;
    const char* glyph;
  };
  const Case cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x09, "\u25CB"},
      {0x0A, "\u25D9"}, {0x0D, "\u266A"}, {0x1A, "\u2192"}, {0x1B, "\u2190"},
      {0x1F, "\u25BC"}, {'A', "A"},       {'~', "~"},       {0x7F, "\u2302"},
      {0x80, "\u00C7"}, {0xB3, "\u2502"}, {0xDB, "\u2588"}, {0xDD, "\u258C"},
      {0xE1, "\u00DF"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenGlyph(c.byte), c.glyph) << int(c.byte);
  }
}

// No byte gives a control character or a byte sequence that is not UTF-8.
TEST(WebTextTest, EveryByteGivesOneCharacterOfValidUtf8) {
  for (int b = 0; b < 256; ++b) {
    std::string_view glyph = ScreenGlyph(static_cast<unsigned char>(b));
    ASSERT_FALSE(glyph.empty()) << b;
    auto lead = static_cast<unsigned char>(glyph[0]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    ASSERT_EQ(glyph.size(), length) << b;
    EXPECT_GE(lead, 0x20) << b;
    EXPECT_NE(lead, 0x7F) << b;
    for (size_t i = 1; i < glyph.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(glyph[i]) & 0xC0, 0x80) << b;
    }
  }
}

std::string HtmlBulletinText(std::string_view cp437) {
  std::string out = "x";  // appended to what is there
  AppendHtmlBulletinText(out, cp437);
  return out;
}

TEST(WebTextTest, BulletinTextEndsLinesAtCrLfOnly) {
  EXPECT_EQ(HtmlBulletinText("ab\r\ncd"), "xab\ncd");
  EXPECT_EQ(HtmlBulletinText("\xB3x\xB3\r\n"), "x\u2502x\u2502\n");
  // A lone CR or LF (a board name read from a LF-only kestrel.cfg) is a
  // character of its line.
  EXPECT_EQ(HtmlBulletinText("a\rb\nc\r"), "xa\u266Ab\u25D9c\u266A");
  EXPECT_EQ(HtmlBulletinText("\r\n\r\n"), "x\n\n");
  EXPECT_EQ(HtmlBulletinText(std::string("<&>\"'\x00\xFF", 7)),
            "x&lt;&amp;&gt;&quot;&#39; \u00A0");
}

// A long text is translated a piece at a time; a line end or an escape
// where one piece ends and the next begins comes out whole.
TEST(WebTextTest, LongBulletinTextAcrossPieces) {
  for (size_t before : {1022u, 1023u, 1024u, 2047u}) {
    std::string plain =
        std::string(before, 'a') + "\r\n<" + std::string(3000, '&');
    std::string expected = "x" + std::string(before, 'a') + "\n&lt;";
    for (int i = 0; i < 3000; ++i) expected += "&amp;";
    EXPECT_EQ(HtmlBulletinText(plain), expected) << before;
  }
}

TEST(WebTextTest, ScreenTextForHtmlAndJson) {
  std::string html = "[";
  AppendHtmlScreenText(html, "<a href='x'>&\r\n\xB3");
  EXPECT_EQ(html, "[&lt;a href=&#39;x&#39;&gt;&amp;\u266A\u25D9\u2502");
  std::string json = "[";
  AppendJsonScreenText(json, std::string("\"},{\"x\":\\\x07\x00\x1B\x7F<", 14));
  EXPECT_EQ(json, "[\\\"},{\\\"x\\\":\\\\\u2022 \u2190\u2302<");
}

TEST(WebTextTest, HtmlEscapeLeavesNoMarkup) {
  EXPECT_EQ(HtmlEscape("<script>alert(1)</script>"),
            "&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_EQ(HtmlEscape("\"},{\"x\":\""), "&quot;},{&quot;x&quot;:&quot;");
  EXPECT_EQ(HtmlEscape("Tom & Jerry's"), "Tom &amp; Jerry&#39;s");
  EXPECT_EQ(HtmlEscape("\u2588 ok"), "\u2588 ok");
}

TEST(WebTextTest, JsonStringKeepsTheDocumentsStructure) {
  EXPECT_EQ(JsonString("\"},{\"x\":\""), R"("\"},{\"x\":\"")");
  EXPECT_EQ(JsonString("C:\\RA"), R"("C:\\RA")");
  EXPECT_EQ(JsonString("<script>alert(1)</script>"),
            "\"<script>alert(1)</script>\"");
  EXPECT_EQ(JsonString(std::string("a\x01\x1F\x7F"
                                   "b")),
            R"("a\u0001\u001f\u007fb")");
  EXPECT_EQ(JsonString("\u263A"), "\"\u263A\"");
  EXPECT_EQ(JsonString(""), "\"\"");
}

}  // namespace
}  // namespace kestrel
