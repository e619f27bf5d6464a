/*
 * Reads back just the figures the index needs, without a general JSON parser. A line is found by
 * its exact beginning, searching from the end of the text, then its members by their quoted keys,
 * and the values are read as numbers or string literals. A change of layout in GraphJson or
 * CallersJson therefore needs the same change here. Missing pieces give an empty result, never
 * half-filled figures.
 */
#include "web/web_json_read.h"

#include <charconv>
#include <cstdint>

#include "base/daynumber.h"
#include "textio/text.h"

namespace kestrel {

namespace {

// Takes a code point up to 0x10FFFF that is no surrogate; ReadJsonString sorts those out first.
// 0x2013 becomes the bytes E2 80 93.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Moves `at` past the four digits only when all are hexadecimal; on failure `code` may hold a
// part.
bool ReadHex4(std::string_view& at, uint32_t& code) {
  if (at.size() < 4) return false;
  code = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = at[static_cast<size_t>(i)];
    code <<= 4;
    if (c >= '0' && c <= '9') {
      code |= static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      code |= static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      code |= static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
  }
  at.remove_prefix(4);
  return true;
}

// The value of `"key": ` in `line`, from its first character on.
std::optional<std::string_view> Member(std::string_view line,
                                       std::string_view key) {
  std::string pattern = "\"";
  pattern += key;
  pattern += "\": ";
  // Text inside a value cannot pass for a key: a quote within a JSON string is written with a
  // backslash before it, which breaks the pattern.
  const size_t at = line.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  return line.substr(at + pattern.size());
}

template <typename Number>
bool ReadNumber(std::string_view at, Number& number) {
  // Reads as far as the digits go and ignores the rest, so "6, ..." gives 6. A number too large
  // for the type fails.
  auto [end, error] = std::from_chars(at.data(), at.data() + at.size(), number);
  return error == std::errc() && end != at.data();
}

std::optional<std::string> StringMember(std::string_view line,
                                        std::string_view key) {
  std::optional<std::string_view> at = Member(line, key);
  std::string text;
  if (!at || !ReadJsonString(*at, text)) return std::nullopt;
  return text;
}

// The last line of `text` that begins with `start`.
std::optional<std::string_view> LastLine(std::string_view text,
                                         std::string_view start) {
  // The line break in the pattern ties the match to a line's start. The first line of `text` is
  // thus never found, which also keeps out a line cut off at the front of a tail.
  std::string pattern = "\n";
  pattern += start;
  const size_t at = text.rfind(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(at + 1);
  return line.substr(0, line.find('\n'));
}

}  // namespace

bool ReadJsonString(std::string_view& at, std::string& out) {
  if (at.empty() || at[0] != '"') return false;
  at.remove_prefix(1);
  // From here on a failure leaves `out` with what was read so far and `at` somewhere inside the
  // literal.
  out.clear();
  while (!at.empty()) {
    const char c = at[0];
    at.remove_prefix(1);
    if (c == '"') return true;
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (at.empty()) return false;
    const char e = at[0];
    at.remove_prefix(1);
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        // These escapes are valid but dropped, as they stand for control characters.
        break;
      case 'u': {
        uint32_t code = 0;
        if (!ReadHex4(at, code)) return false;
        // A character above 0xFFFF comes as two escapes, high half first: D83D and DE00 give
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. A half on its own is refused.
        if (code >= 0xD800 && code < 0xDC00) {
          uint32_t low = 0;
          if (at.size() < 2 || at[0] != '\\' || at[1] != 'u') return false;
          at.remove_prefix(2);
          if (!ReadHex4(at, low) || low < 0xDC00 || low >= 0xE000) return false;
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code < 0xE000) {
          return false;
        }
        // No control character goes into a page.
        if (code >= 0x20 && code != 0x7F) AppendUtf8(out, code);
        break;
      }
      default:
        return false;
    }
  }
  // The text ended before the closing quote.
  return false;
}

std::optional<GraphFigures> ReadGraphFigures(std::string_view json) {
  GraphFigures figures;
  std::optional<std::string_view> goal = LastLine(json, "  \"goal\": ");
  std::optional<std::string_view> day = LastLine(json, "    {\"date\": ");
  if (!goal || !day) return std::nullopt;
  // A goal as JsonNumber writes it: digits, a point, an exponent; null
  // for none.
  std::string_view number = goal->substr(10);
  // The 10 skipped characters are the beginning searched for above, so a line with the goal 25
  // leaves "25" once the comma is cut off.
  number = number.substr(0, number.find(','));
  if (!number.empty() && number != "null") {
    figures.goal = static_cast<float>(NumericValue(number));
  }
  // A null date is no string and gives nothing here; the day is still read, with its day number
  // left at 0.
  std::optional<std::string> date = StringMember(*day, "date");
  std::optional<std::string_view> calls = Member(*day, "calls");
  std::optional<std::string_view> messages = Member(*day, "messages");
  if (!calls || !messages || !ReadNumber(*calls, figures.newestDay.calls) ||
      !ReadNumber(*messages, figures.newestDay.messages)) {
    return std::nullopt;
  }
  // "yyyy-mm-dd"; null is an empty record.
  int year = 0;
  int month = 0;
  int day_of_month = 0;
  // "2027-01-05" is read at positions 0, 5 and 8 as 2027, 1 and 5.
  if (date && date->size() == 10 && ReadNumber(date->substr(0, 4), year) &&
      ReadNumber(date->substr(5, 2), month) &&
      ReadNumber(date->substr(8, 2), day_of_month)) {
    figures.newestDay.dayNumber =
        DayNumberOf(static_cast<int16_t>(day_of_month),
                    static_cast<int16_t>(month), static_cast<int16_t>(year));
  }
  return figures;
}

std::optional<std::optional<TodaysCaller>> ReadNewestCaller(
    std::string_view tail) {
  // Asked first, because an empty list has no caller's line and would otherwise look like a text
  // that is no list.
  if (tail.find("\"callers\": []") != std::string_view::npos) {
    return std::optional<TodaysCaller>();
  }
  std::optional<std::string_view> line = LastLine(tail, "    {\"number\": ");
  if (!line) return std::nullopt;
  TodaysCaller caller;
  std::optional<std::string> name = StringMember(*line, "name");
  std::optional<std::string> logon = StringMember(*line, "logon");
  std::optional<std::string> logoff = StringMember(*line, "logoff");
  std::optional<std::string_view> first = Member(*line, "new");
  if (!name || !logon || !logoff || !first) return std::nullopt;
  caller.name = *name;
  caller.logOn = *logon;
  caller.logOff = *logoff;
  // The member's value runs on to the end of the line, "true}" and perhaps a comma, so only its
  // first four characters are compared.
  caller.firstCall = first->substr(0, 4) == "true";
  return std::optional<TodaysCaller>(caller);
}

}  // namespace kestrel
