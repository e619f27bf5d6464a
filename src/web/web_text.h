// Text for the web: code page 437 as Unicode the way a PC screen shows it,
// and the escapes of HTML and JSON.
#ifndef KESTREL_WEB_WEB_TEXT_H_
#define KESTREL_WEB_WEB_TEXT_H_

#include <string>
#include <string_view>

namespace kestrel {

// UTF-8 of one CP437 byte as a screen shows it: the control bytes 1-31 and
// 127 become their pictures (☺ ☻ ♥ … ⌂), byte 0 a blank, 128-255 the CP437
// characters. The result never holds a control character.
std::string_view ScreenGlyph(unsigned char byte);

// Every byte through ScreenGlyph.
std::string ScreenText(std::string_view cp437);

// A plain bulletin as text: each CR LF becomes a LF, every other byte goes
// through ScreenGlyph.
std::string BulletinText(std::string_view cp437);

// & < > " ' as character references: safe in HTML text and in attribute
// values quoted with " or '.
std::string HtmlEscape(std::string_view utf8);

// A JSON string literal, quotes included: " and \ escaped, any control
// character as \u00XX.
std::string JsonString(std::string_view utf8);

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_TEXT_H_
