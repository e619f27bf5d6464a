/*
 * Builds the two JSON documents as text, piece by piece, into one string: a graph's days or a
 * list's callers. Both builders start with the same head, which leaves the object open, then add
 * their own members and close it. The layout is part of the contract: web_json_read.cpp finds
 * lines by their exact indentation and first key, so spaces, line breaks and the order within a
 * line cannot change here alone.
 */
#include "web/web_json.h"

#include <charconv>
#include <cmath>

#include "base/daynumber.h"
#include "web/web_text.h"

namespace kestrel {

namespace {

template <size_t N>
void AppendLiteral(std::string& out, const char (&text)[N]) {
  // N counts the literal's closing zero byte, which must not get into the document.
  out.append(text, N - 1);
}

template <typename Number>
void AppendNumber(std::string& out, Number number) {
  // 24 characters hold any 64-bit integer with its sign, so the result of to_chars needs no check.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

// A JSON string of CP437 text as a screen shows it.
void AppendJsonText(std::string& out, std::string_view cp437) {
  out += '"';
  AppendJsonScreenText(out, cp437);
  out += '"';
}

// `digits` decimal digits of a number of 0 upwards, leading zeros kept.
char* PutDigits(char* at, int number, int digits) {
  // Filled from the right, so that 7 in two digits becomes "07". No terminator is written.
  for (int i = digits - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return at + digits;
}

// Ends after a comma with the object still open: the caller must go on with a member and close the
// brace.
void AppendJsonHead(std::string& out, WebBulletin bulletin,
                    std::string_view board_name, std::string_view written,
                    const char* kind_key) {
  AppendLiteral(out, "{\n  \"board\": ");
  AppendJsonText(out, board_name);
  AppendLiteral(out, ",\n  \"written\": ");
  out += JsonString(written);
  AppendLiteral(out, ",\n  \"");
  out += kind_key;
  AppendLiteral(out, "\": \"");
  out += NamesOf(bulletin).kind;
  AppendLiteral(out, "\",\n");
}

}  // namespace

bool PutIsoDate(char* at, int32_t day_number) {
  // Day numbers are dates of 1900 to 2099; anything else in a damaged
  // kestrel.dat has no date.
  static const int32_t first = DayNumberOf(1, 1, 1900);
  static const int32_t last = DayNumberOf(31, 12, 2099);
  // Refused before anything is written, so `at` is untouched when this gives false.
  if (day_number < first || day_number > last) return false;
  Date date = DateOfDayNumber(day_number);
  at = PutDigits(at, date.year, 4);
  *at++ = '-';
  at = PutDigits(at, date.month, 2);
  *at++ = '-';
  PutDigits(at, date.day, 2);
  return true;
}

std::string IsoDateOfDayNumber(int32_t day_number) {
  char text[10];
  if (!PutIsoDate(text, day_number)) return {};
  return std::string(text, sizeof text);
}

std::string JsonNumber(float value) {
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(value)) return "null";
  // A whole number of up to four digits (a goal as a sysop gives it) is its
  // own shortest form, shorter than any with an exponent.
  if (std::fabs(value) < 10000 && value == std::floor(value) &&
      !(value == 0 && std::signbit(value))) {
    // The longest text here is "-9999", five characters. Negative zero goes the other way, as the
    // cast to int would lose its sign.
    char digits[8];
    auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<int>(value))
            .ptr;
    return std::string(digits, end);
  }
  char text[32];
  // Without a format to_chars picks the shortest text that reads back as the same float: 0.1f
  // gives "0.1", 100000 gives "1e+05".
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string GraphJson(WebBulletin bulletin, const WebGraph& graph,
                      std::string_view board_name, std::string_view written) {
  std::string out;
  out.reserve(256 + board_name.size() * 6 + graph.days.size() * 64);
  AppendJsonHead(out, bulletin, board_name, written, "graph");
  AppendLiteral(out, "  \"goal\": ");
  out += JsonNumber(graph.goal);
  AppendLiteral(out, ",\n  \"scaleStep\": ");
  AppendNumber(out, graph.scaleStep);
  AppendLiteral(out, ",\n  \"days\": [");
  bool first = true;
  for (const WebDay& day : graph.days) {
    if (!first) out += ',';
    first = false;
    AppendLiteral(out, "\n    {\"date\": ");
    // A quote, the ten characters of the date and a quote, appended by size since there is no
    // terminator.
    char date[12];
    date[0] = '"';
    if (PutIsoDate(date + 1, day.dayNumber)) {
      date[11] = '"';
      out.append(date, sizeof date);
    } else {
      // A day without a date keeps its place and its counts, so the document has an entry for each
      // column.
      AppendLiteral(out, "null");
    }
    AppendLiteral(out, ", \"calls\": ");
    AppendNumber(out, day.calls);
    AppendLiteral(out, ", \"messages\": ");
    AppendNumber(out, day.messages);
    out += '}';
  }
  AppendLiteral(out, "\n  ]\n}\n");
  return out;
}

std::string CallersJson(WebBulletin bulletin,
                        const std::vector<WebCaller>& rows,
                        std::string_view board_name, std::string_view written) {
  std::string out;
  out.reserve(256 + board_name.size() * 6 + rows.size() * 160);
  AppendJsonHead(out, bulletin, board_name, written, "list");
  AppendLiteral(out, "  \"callers\": [");
  // Counts the rows from 1 for the document and, while still 0, tells that no comma is due.
  size_t number = 0;
  for (const WebCaller& row : rows) {
    if (number > 0) out += ',';
    ++number;
    AppendLiteral(out, "\n    {\"number\": ");
    AppendNumber(out, number);
    AppendLiteral(out, ", \"name\": ");
    AppendJsonText(out, row.name);
    AppendLiteral(out, ", \"baud\": ");
    AppendNumber(out, row.baud);
    AppendLiteral(out, ", \"logon\": ");
    AppendJsonText(out, row.logOn);
    AppendLiteral(out, ", \"logoff\": ");
    AppendJsonText(out, row.logOff);
    AppendLiteral(out, ", \"calls\": ");
    AppendNumber(out, row.times);
    if (row.times == 1) {
      AppendLiteral(out, ", \"new\": true}");
    } else {
      AppendLiteral(out, ", \"new\": false}");
    }
  }
  if (rows.empty()) {
    // Gives exactly "callers": [] on one line, the text by which ReadNewestCaller knows an empty
    // list.
    AppendLiteral(out, "]\n}\n");
  } else {
    AppendLiteral(out, "\n  ]\n}\n");
  }
  return out;
}

}  // namespace kestrel
