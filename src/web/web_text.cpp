/*
 * Turns CP437 bytes into UTF-8 through three 256-entry tables that are filled at compile time:
 * plain, HTML-escaped and JSON-escaped. An entry starts as the byte's Unicode code point, becomes
 * UTF-8 and gives way to an escape where the target needs one. The Append functions share one loop
 * and differ only in the table and in whether CR LF becomes LF. HtmlEscape and JsonString use no
 * table: they take text that is already UTF-8 and leave its bytes from 0x80 up as they are.
 */
#include "web/web_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace kestrel {

namespace {

// The pictures of the control bytes 0-31 on a PC screen; byte 0 shows as
// a blank.
constexpr char16_t kControlPictures[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char16_t kHouse = 0x2302;  // byte 127

// `byte` must be 0 to 255. 127 has to be caught before the ASCII test, which would let it through
// as a control character; 0xE1 (225) reads entry 97 of the high table.
constexpr char16_t ScreenCodePoint(int byte) {
  if (byte < 32) return kControlPictures[byte];
  if (byte == 127) return kHouse;
  if (byte < 128) return static_cast<char16_t>(byte);
  return kCp437High[byte - 128];
}

using Glyph = WebGlyph;
using GlyphTable = WebGlyphTable;
// PutHtmlScreenGlyph copies a whole Glyph into the 8 bytes its callers provide, so a larger struct
// would write past them.
static_assert(sizeof(Glyph) == 8);

enum class Escape { kNone, kHtml, kJson };

// `text` may have at most 7 bytes, the room in `bytes`. The tables are constant expressions, so a
// longer escape there fails to compile.
constexpr Glyph GlyphOf(std::string_view text) {
  Glyph glyph;
  for (size_t i = 0; i < text.size(); ++i) glyph.bytes[i] = text[i];
  glyph.size = static_cast<uint8_t>(text.size());
  return glyph;
}

// Three bytes reach 0xFFFF, the end of char16_t. The smiley 0x263A takes the last branch: 0xE0 |
// 2, 0x80 | 0x18, 0x80 | 0x3A, so E2 98 BA.
constexpr Glyph Utf8Of(char16_t u) {
  Glyph glyph;
  if (u < 0x80) {
    glyph.bytes[0] = static_cast<char>(u);
    glyph.size = 1;
  } else if (u < 0x800) {
    glyph.bytes[0] = static_cast<char>(0xC0 | (u >> 6));
    glyph.bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
    glyph.size = 2;
  } else {
    glyph.bytes[0] = static_cast<char>(0xE0 | (u >> 12));
    glyph.bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    glyph.bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
    glyph.size = 3;
  }
  return glyph;
}

constexpr GlyphTable MakeGlyphs(Escape escape) {
  GlyphTable table;
  for (int b = 0; b < 256; ++b) {
    char16_t u = ScreenCodePoint(b);
    Glyph glyph = Utf8Of(u);
    if (escape == Escape::kHtml) {
      switch (u) {
        case '&':
          glyph = GlyphOf("&amp;");
          break;
        case '<':
          glyph = GlyphOf("&lt;");
          break;
        case '>':
          glyph = GlyphOf("&gt;");
          break;
        case '"':
          glyph = GlyphOf("&quot;");
          break;
        case '\'':
          glyph = GlyphOf("&#39;");
          break;
        default:
          break;
      }
    } else if (escape == Escape::kJson) {
      // No glyph is a control character, so only these two need escapes.
      if (u == '"') glyph = GlyphOf("\\\"");
      if (u == '\\') glyph = GlyphOf("\\\\");
    }
    table[static_cast<size_t>(b)] = glyph;
  }
  return table;
}

constexpr GlyphTable kScreenGlyphs = MakeGlyphs(Escape::kNone);
constexpr GlyphTable kJsonGlyphs = MakeGlyphs(Escape::kJson);

// The copy has a fixed size whatever the glyph's length. The next glyph overwrites the surplus,
// and the surplus of the last lies beyond the end returned.
inline char* PutGlyph(char* at, const Glyph& glyph) {
  std::memcpy(at, &glyph, sizeof glyph);
  return at + glyph.size;
}

// Appends the glyphs of `cp437` through `table`, a piece at a time through
// a buffer with the room of eight bytes a character asks for. With
// `lines`, CR LF becomes LF.
void AppendThrough(std::string& out, std::string_view cp437,
                   const GlyphTable& table, bool lines) {
  // A piece takes at most 512 turns of the inner loop, each moving `at` on by at most 6 bytes but
  // writing up to 8: 511 * 6 + 8 = 3074 of the 4104 bytes.
  constexpr size_t kPiece = 512;
  char buffer[(kPiece + 1) * sizeof(Glyph)];
  size_t i = 0;
  while (i < cp437.size()) {
    size_t end = std::min(cp437.size(), i + kPiece);
    char* at = buffer;
    for (; i < end; ++i) {
      auto byte = static_cast<unsigned char>(cp437[i]);
      // Looks ahead in the whole text, not in the piece, so a CR at 511 still finds its LF at 512.
      // A CR without a LF goes on to the table and shows as its picture, U+266A.
      if (lines && byte == '\r' && i + 1 < cp437.size() &&
          cp437[i + 1] == '\n') {
        *at++ = '\n';
        ++i;  // the LF; a piece may end one byte later than planned
        continue;
      }
      // Most characters are their own byte: no table length to wait for.
      const Glyph& glyph = table[byte];
      // The size alone would not do: byte 0 has a one-byte glyph too, but it is a blank.
      if (glyph.size == 1 && glyph.bytes[0] == static_cast<char>(byte)) {
        *at++ = static_cast<char>(byte);
      } else {
        at = PutGlyph(at, glyph);
      }
    }
    out.append(buffer, at);
  }
}

}  // namespace

// A constexpr variable would be local to this file; the extern declaration in the header makes it
// visible to the inline PutHtmlScreenGlyph elsewhere.
constexpr WebGlyphTable kHtmlScreenGlyphs = MakeGlyphs(Escape::kHtml);

// The view points into the static table, so it stays valid for the whole run.
std::string_view ScreenGlyph(unsigned char byte) {
  const Glyph& glyph = kScreenGlyphs[byte];
  return std::string_view(glyph.bytes, glyph.size);
}

std::string ScreenText(std::string_view cp437) {
  std::string out;
  AppendScreenText(out, cp437);
  return out;
}

void AppendScreenText(std::string& out, std::string_view cp437) {
  AppendThrough(out, cp437, kScreenGlyphs, false);
}

void AppendHtmlScreenText(std::string& out, std::string_view cp437) {
  AppendThrough(out, cp437, kHtmlScreenGlyphs, false);
}

void AppendJsonScreenText(std::string& out, std::string_view cp437) {
  AppendThrough(out, cp437, kJsonGlyphs, false);
}

void AppendHtmlBulletinText(std::string& out, std::string_view cp437) {
  AppendThrough(out, cp437, kHtmlScreenGlyphs, true);
}

std::string HtmlEscape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  // Start of the stretch not copied yet. In "a<b" the sign at 1 copies 0 to 1, adds its reference
  // and sets this to 2; the append after the loop brings the "b".
  size_t done = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char* reference;
    switch (utf8[i]) {
      case '&':
        reference = "&amp;";
        break;
      case '<':
        reference = "&lt;";
        break;
      case '>':
        reference = "&gt;";
        break;
      case '"':
        reference = "&quot;";
        break;
      case '\'':
        reference = "&#39;";
        break;
      default:
        continue;
    }
    out.append(utf8, done, i - done);
    out += reference;
    done = i + 1;
  }
  // Copies the whole text when nothing was escaped, and nothing when the last character was:
  // `done` then equals the size, which append accepts.
  out.append(utf8, done, std::string_view::npos);
  return out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // below 0x20.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace kestrel
