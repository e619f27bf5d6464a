// Text for the web: code page 437 as Unicode the way a PC screen shows it,
// and the escapes of HTML and JSON.
#ifndef KESTREL_WEB_WEB_TEXT_H_
#define KESTREL_WEB_WEB_TEXT_H_

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrel {

// UTF-8 of one CP437 byte as a screen shows it: the control bytes 1-31 and
// 127 become their pictures (☺ ☻ ♥ … ⌂), byte 0 a blank, 128-255 the CP437
// characters. The result never holds a control character.
std::string_view ScreenGlyph(unsigned char byte);

// Every byte through ScreenGlyph.
std::string ScreenText(std::string_view cp437);

// The characters of CP437 text, each as ScreenGlyph gives it, appended to
// `out`: as they are, escaped for HTML (as HtmlEscape does), or escaped
// for the inside of a JSON string (as JsonString does).
void AppendScreenText(std::string& out, std::string_view cp437);
void AppendHtmlScreenText(std::string& out, std::string_view cp437);
void AppendJsonScreenText(std::string& out, std::string_view cp437);

// A plain bulletin as HTML text: each CR LF becomes a LF, every other byte
// its ScreenGlyph, escaped for HTML.
void AppendHtmlBulletinText(std::string& out, std::string_view cp437);

// One byte's character for the web: its UTF-8, or the escape that stands
// for it, at most 6 bytes. Eight bytes in all, so that a glyph is copied
// whole in one move. The tables are made at compile time.
struct WebGlyph {
  char bytes[7] = {};
  uint8_t size = 0;
};
using WebGlyphTable = std::array<WebGlyph, 256>;

// Each byte's ScreenGlyph escaped for HTML.
extern const WebGlyphTable kHtmlScreenGlyphs;

// The HTML-escaped ScreenGlyph of one byte, written at `at`, which has room
// for 8 bytes (what follows the character is scratch); gives the end of the
// character.
inline char* PutHtmlScreenGlyph(char* at, unsigned char byte) {
  const WebGlyph& glyph = kHtmlScreenGlyphs[byte];
  std::memcpy(at, &glyph, sizeof glyph);
  return at + glyph.size;
}

// & < > " ' as character references: safe in HTML text and in attribute
// values quoted with " or '.
std::string HtmlEscape(std::string_view utf8);

// A JSON string literal, quotes included: " and \ escaped, any control
// character as \u00XX.
std::string JsonString(std::string_view utf8);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_TEXT_H_
