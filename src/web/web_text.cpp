#include "web/web_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "textio/text.h"

namespace kestrel {

namespace {

// The pictures of the control bytes 0-31 on a PC screen; byte 0 shows as
// a blank.
constexpr std::array<std::string_view, 32> kControlPictures = {
    " ",            "\u263A", "\u263B", "\u2665", "\u2666", "\u2663",
    "\u2660",       "\u2022", "\u25D8", "\u25CB", "\u25D9", "\u2642",
    "\u2640",       "\u266A", "\u266B", "\u263C", "\u25BA", "\u25C4",
    "\u2195",       "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
    "\u2191",       "\u2193", "\u2192", "\u2190", "\u221F", "\u2194",
    "\u25B2",       "\u25BC"};
constexpr std::string_view kHouse = "\u2302";  // byte 127

// Every byte's character as UTF-8 (at most 3 bytes), made once.
struct GlyphTable {
  char bytes[256][3];
  uint8_t length[256];
};

void Put(GlyphTable& table, int byte, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) table.bytes[byte][i] = utf8[i];
  table.length[byte] = static_cast<uint8_t>(utf8.size());
}

const GlyphTable& Glyphs() {
  static const GlyphTable table = [] {
    GlyphTable t{};
    for (int b = 0; b < 256; ++b) {
      if (b < 32) {
        Put(t, b, kControlPictures[static_cast<size_t>(b)]);
      } else if (b == 127) {
        Put(t, b, kHouse);
      } else {
        Put(t, b, Cp437ToUtf8(std::string(1, static_cast<char>(b))));
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string_view ScreenGlyph(unsigned char byte) {
  const GlyphTable& table = Glyphs();
  return std::string_view(table.bytes[byte], table.length[byte]);
}

std::string ScreenText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char c : cp437) out += ScreenGlyph(static_cast<unsigned char>(c));
  return out;
}

std::string BulletinText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (size_t i = 0; i < cp437.size(); ++i) {
    if (cp437[i] == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') {
      out += '\n';
      ++i;
      continue;
    }
    out += ScreenGlyph(static_cast<unsigned char>(cp437[i]));
  }
  return out;
}

std::string HtmlEscape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  size_t done = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char* reference;
    switch (utf8[i]) {
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      case '>': reference = "&gt;"; break;
      case '"': reference = "&quot;"; break;
      case '\'': reference = "&#39;"; break;
      default: continue;
    }
    out.append(utf8, done, i - done);
    out += reference;
    done = i + 1;
  }
  out.append(utf8, done, std::string_view::npos);
  return out;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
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
