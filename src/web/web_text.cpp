#include "web/web_text.h"

#include <array>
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

// The 128 upper characters, each as UTF-8, made once from the text table.
const std::array<std::string, 128>& UpperGlyphs() {
  static const std::array<std::string, 128> glyphs = [] {
    std::array<std::string, 128> out;
    for (int b = 128; b < 256; ++b) {
      out[static_cast<size_t>(b - 128)] =
          Cp437ToUtf8(std::string(1, static_cast<char>(b)));
    }
    return out;
  }();
  return glyphs;
}

// ASCII 32-126 as themselves.
const std::array<std::string, 128>& LowerGlyphs() {
  static const std::array<std::string, 128> glyphs = [] {
    std::array<std::string, 128> out;
    for (int b = 0; b < 128; ++b) {
      if (b < 32) {
        out[static_cast<size_t>(b)] = std::string(kControlPictures[static_cast<size_t>(b)]);
      } else if (b == 127) {
        out[static_cast<size_t>(b)] = std::string(kHouse);
      } else {
        out[static_cast<size_t>(b)] = std::string(1, static_cast<char>(b));
      }
    }
    return out;
  }();
  return glyphs;
}

}  // namespace

std::string_view ScreenGlyph(unsigned char byte) {
  return byte < 128 ? LowerGlyphs()[byte] : UpperGlyphs()[byte - 128u];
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
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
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
