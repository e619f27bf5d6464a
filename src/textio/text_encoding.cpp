/*
 * Converts a text to CP437 after choosing its encoding by the mark at its beginning. TextInCp437
 * copies unmarked bytes as they are and sends the others through FromUtf8 or FromUtf16, which pass
 * each code point to Add. Add writes one byte per call and notes the position of each "?" it puts
 * in for a character it cannot convert. IsUtf8BeyondAscii uses the same strict UTF-8 decoder to
 * judge a text without converting it.
 */
#include "textio/text_encoding.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"

namespace kestrel {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// A code point as its CP437 byte; false when CP437 does not have it.
bool Cp437Of(std::uint32_t code, char& byte) {
  if (code < 0x80) {
    byte = static_cast<char>(code);
    return true;
  }
  const char16_t* end = kCp437High + 128;
  // The table holds only the upper half, so its index plus 0x80 is the byte: U+00E9 at index 2
  // gives 0x82.
  const char16_t* found = std::find(kCp437High, end, code);
  if (code > 0xFFFF || found == end) return false;
  byte = static_cast<char>(0x80 + (found - kCp437High));
  return true;
}

// The UTF-8 character at the start of `text`: its code point and length,
// or length 0 when the bytes are no well-formed character.
std::uint32_t Utf8Character(std::string_view text, size_t& length) {
  // `text` must not be empty. A length of 0 is the only sign of failure, since code 0 is also a
  // valid character.
  length = 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t size;
  std::uint32_t code;
  // The lead bytes C0, C1 and F5 to FF fall through to the last branch, as no well-formed
  // character begins with them.
  if (lead < 0x80) {
    length = 1;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < size) return 0;
  // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
  for (size_t i = 1; i < size; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond Unicode.
  if ((size == 3 && code < 0x800) || (size == 4 && code < 0x10000) ||
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    return 0;
  }
  length = size;
  return code;
}

void Add(Cp437Text& out, std::uint32_t code, bool valid) {
  char byte = '?';
  // Cp437Of leaves `byte` alone when it fails, so the "?" stands. The size before the push is the
  // position of that "?".
  if (!valid || !Cp437Of(code, byte)) out.replaced.push_back(out.text.size());
  out.text.push_back(byte);
}

void FromUtf8(std::string_view text, Cp437Text& out) {
  size_t at = 0;
  while (at < text.size()) {
    size_t length = 0;
    std::uint32_t code = Utf8Character(text.substr(at), length);
    // A byte that begins no character stands for itself as one "?".
    Add(out, code, length > 0);
    // Moving on by one byte after a bad one keeps the good characters behind it: E2 41 gives "?A".
    at += length > 0 ? length : 1;
  }
}

void FromUtf16(std::string_view text, bool big_endian, Cp437Text& out) {
  // Reads two bytes, so the caller must first make sure that at + 1 is within the text.
  auto unit = [&](size_t at) {
    const auto a = static_cast<unsigned char>(text[at]);
    const auto b = static_cast<unsigned char>(text[at + 1]);
    return static_cast<std::uint32_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  };
  size_t at = 0;
  while (at + 1 < text.size()) {
    std::uint32_t code = unit(at);
    at += 2;
    if (code >= 0xD800 && code <= 0xDBFF && at + 1 < text.size() &&
        unit(at) >= 0xDC00 && unit(at) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The pair is used up as one
      // character and so leaves one "?", not two.
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(at) - 0xDC00);
      at += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      Add(out, code, false);  // half of a pair
      continue;
    }
    Add(out, code, true);
  }
  if (at < text.size()) Add(out, 0, false);  // an odd last byte
}

}  // namespace

TextEncoding EncodingOfText(std::string_view bytes) {
  // No mark is the beginning of another, so the order of these tests does not matter.
  if (bytes.starts_with(kUtf8Mark)) return TextEncoding::kUtf8;
  if (bytes.starts_with(kUtf16LittleEndianMark))
    return TextEncoding::kUtf16LittleEndian;
  if (bytes.starts_with(kUtf16BigEndianMark))
    return TextEncoding::kUtf16BigEndian;
  // UTF-8 without a mark also ends up here.
  return TextEncoding::kCp437;
}

std::string EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kCp437:
      return "CP437";
    case TextEncoding::kUtf8:
      return "UTF-8 (with its mark)";
    case TextEncoding::kUtf16LittleEndian:
      return "UTF-16 little-endian (mark FF FE)";
    case TextEncoding::kUtf16BigEndian:
      return "UTF-16 big-endian (mark FE FF)";
  }
  // Reached only by a value that is none of the enumerators.
  return {};
}

Cp437Text TextInCp437(std::string_view bytes) {
  Cp437Text out;
  out.encoding = EncodingOfText(bytes);
  switch (out.encoding) {
    case TextEncoding::kCp437:
      out.text = std::string(bytes);
      break;
    case TextEncoding::kUtf8:
      out.text.reserve(bytes.size());
      FromUtf8(bytes.substr(kUtf8Mark.size()), out);
      break;
    case TextEncoding::kUtf16LittleEndian:
    case TextEncoding::kUtf16BigEndian:
      // Counting the mark as one unit leaves room for the "?" of an odd last byte: 7 bytes give at
      // most 3 characters.
      out.text.reserve(bytes.size() / 2);
      FromUtf16(bytes.substr(2), out.encoding == TextEncoding::kUtf16BigEndian,
                out);
      break;
  }
  return out;
}

// One malformed byte makes the whole text false. Empty and pure ASCII texts are false as well,
// since they read the same in CP437.
bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t length = 0;
    Utf8Character(text.substr(at), length);
    if (length == 0) return false;
    beyond = beyond || length > 1;
    at += length;
  }
  return beyond;
}

}  // namespace kestrel
