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
      {0x00, " "},           {0x01, "\u263A"}, {0x07, "\u2022"},
      {0x09, "\u25CB"},      {0x0A, "\u25D9"}, {0x0D, "\u266A"},
      {0x1A, "\u2192"},      {0x1B, "\u2190"}, {0x1F, "\u25BC"},
      {'A', "A"},            {'~', "~"},       {0x7F, "\u2302"},
      {0x80, "\u00C7"},      {0xB3, "\u2502"}, {0xDB, "\u2588"},
      {0xDD, "\u258C"},      {0xE1, "\u00DF"}, {0xFF, "\u00A0"},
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

TEST(WebTextTest, BulletinTextEndsLinesAtCrLfOnly) {
  EXPECT_EQ(BulletinText("ab\r\ncd"), "ab\ncd");
  EXPECT_EQ(BulletinText("\xB3x\xB3\r\n"), "\u2502x\u2502\n");
  // A lone CR or LF (a board name read from a LF-only kestrel.cfg) is a
  // character of its line.
  EXPECT_EQ(BulletinText("a\rb\nc\r"), "a\u266Ab\u25D9c\u266A");
  EXPECT_EQ(BulletinText("\r\n\r\n"), "\n\n");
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
  EXPECT_EQ(JsonString(std::string("a\x01\x1F\x7F" "b")),
            R"("a\u0001\u001f\u007fb")");
  EXPECT_EQ(JsonString("\u263A"), "\"\u263A\"");
  EXPECT_EQ(JsonString(""), "\"\"");
}

}  // namespace
}  // namespace kestrel
