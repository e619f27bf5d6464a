/*
 * Converts between byte strings and numbers and reshapes texts byte by byte; the functions keep no
 * state and leave their input untouched. NumericValue reduces a text to its numeric beginning and
 * hands it to RadixValue, a digit loop or strtod. SignedNumberText goes the other way, and
 * NumberText only drops its leading blank. Cp437ToUtf8 takes the upper 128 characters from the
 * kCp437High table.
 */
#include "textio/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/cp437.h"

namespace kestrel {

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // A plain range test, unlike toupper, does not depend on the locale or on whether char is
    // signed.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  // An empty or all-blank text gives npos, for which substr would throw.
  return start == std::string_view::npos ? std::string()
                                         : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string()
                                       : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths also keep the index into `b` within bounds below.
  if (a.size() != b.size()) return false;
  auto upper = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads from `pos` up to the first character that is no digit of the radix: "1F" in radix 16 gives
// 1, then 1 * 16 + 15 = 31. No digits give 0. Summing in a double lets a long number lose low
// digits instead of overflowing.
double RadixValue(const std::string& digits, size_t pos, int radix) {
  double value = 0;
  for (; pos < digits.size(); ++pos) {
    char c = digits[pos];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      break;
    }
    // The first branch lets 8 and 9 through for octal too; they end the number here, so "&O18"
    // gives 1.
    if (d >= radix) break;
    value = value * radix + d;
  }
  return value;
}

}  // namespace

double NumericValue(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s.push_back(c);
  }
  if (!s.empty() && s[0] == '&') {
    // Only &H and &O begin a number; any other "&" begins none.
    char kind = s.size() >= 2 ? static_cast<char>(s[1] & ~0x20) : '\0';
    // Clearing bit 0x20 folded the letter to upper case, so "&hff" and "&HFF" both give 255.
    if (kind == 'H') return RadixValue(s, 2, 16);
    if (kind == 'O') return RadixValue(s, 2, 8);
    return 0;
  }
  // The longest beginning that reads as a number, rewritten for strtod.
  std::string number;
  // Only characters checked here are copied to `number`, so strtod never meets forms it would
  // accept by itself, such as "inf" or "0x10".
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    number.push_back(s[i++]);
    ++digits;
  }
  const bool point = i < s.size() && s[i] == '.';
  if (point) {
    number.push_back(s[i++]);
    while (i < s.size() && IsDigit(s[i])) {
      number.push_back(s[i++]);
      ++digits;
    }
  }
  // A lone sign or point is no number. Past this line `number` is not empty, which the number[0]
  // tests below need.
  if (digits == 0) return 0;
  if (i < s.size() &&
      (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    // The exponent is read ahead and joined only if it has a digit: "5E+" stays 5, while "1D3"
    // becomes "1e3", since strtod does not know D.
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-'))
      exponent.push_back(s[j++]);
    size_t exponent_digits = 0;
    while (j < s.size() && IsDigit(s[j])) {
      exponent.push_back(s[j++]);
      ++exponent_digits;
    }
    if (exponent_digits > 0) number += exponent;
  }
  // The length equals sign plus digits only when no exponent was joined: "-42" has 3 = 1 + 2
  // characters.
  if (!point &&
      number.size() ==
          (number[0] == '+' || number[0] == '-' ? 1 : 0) + digits &&
      digits <= 15) {
    // A whole number of up to 15 digits is exact in a double.
    double value = 0;
    for (char c : number) {
      if (IsDigit(c)) value = value * 10 + (c - '0');
    }
    return number[0] == '-' ? -value : value;
  }
  return std::strtod(number.c_str(), nullptr);
}

std::string SignedNumberText(float value) {
  if (std::isnan(value)) return " NaN";
  // Negative zero gets no minus, so it reads " 0" like any other zero.
  std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
  float magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return sign + "Inf";
  if (magnitude == 0) return " 0";
  if (magnitude < 1e7f && magnitude == std::floor(magnitude)) {
    // A whole number of up to seven digits is its own shortest form.
    char digits[8];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits,
                                      static_cast<long>(magnitude));
    return sign.append(digits, end);
  }
  // The fewest significant digits (at most 7) that give the value back.
  char buffer[64];
  // Each precision is tried by reading the text back: 0.1 stops at one digit, 12.5 at three. Seven
  // digits are taken without that test, so such a text may not give back the exact value.
  int precision = 1;
  for (; precision < 7; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1,
                  static_cast<double>(magnitude));
    if (std::strtof(buffer, nullptr) == magnitude) break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1,
                static_cast<double>(magnitude));
  // buffer is d.ddddde[+-]xx: split into digits and exponent.
  std::string mantissa(buffer, std::string(buffer).find('e'));
  // The exponent comes from the rounded text, so a carry such as 9.99 to 10 is already in it.
  int exponent =
      std::atoi(std::string(buffer).substr(mantissa.size() + 1).c_str());
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // For 12.5 the digits are "125" and the exponent 1, so the point stands after 2 digits. For 0.05
  // it is -1, which puts one zero before the 5: ".05".
  int point = exponent + 1;  // digits before the decimal point
  std::string out;
  // 1e7 has point 8 and becomes "1E+07"; 1e-7 has point -6 and is still written out as ".0000001".
  if (point > 7 || point < -6) {
    // Too large or too small for plain digits: d.dddE+xx.
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%+03d", exponent);
    out += e;
  } else if (point <= 0) {
    out = "." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    // Reached when rounding to seven digits leaves a whole number: 1234569.75 becomes "123457"
    // without its trailing zero, which is put back here to give "1234570".
    out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<size_t>(point)) + "." +
          digits.substr(static_cast<size_t>(point));
  }
  return sign + out;
}

std::string NumberText(float value) {
  std::string text = SignedNumberText(value);
  return text[0] == ' ' ? text.substr(1) : text;
}

int64_t RoundHalfEven(double value) {
  // NaN fails both comparisons below, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // Slightly below 2^63 (about 9.223e18), so the cast cannot overflow; values from here on are
  // clamped already.
  constexpr double kLimit = 9.2e18;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
  // nearbyint follows the current rounding mode, so halves go to even only while the default mode
  // is in force.
  return static_cast<int64_t>(std::nearbyint(value));  // FE_TONEAREST
}

std::string FitText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string EscapeControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Read as signed, bytes from 128 up would be negative, pass the < 32 test and index kHex out of
  // range.
  for (unsigned char c : text) {
    if (c < 32 || c == 127) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string BlankControlBytes(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // One byte replaces one byte, so the length and any column widths stay.
    if (c == 10 || c == 13 || c == 26 || c == 27) c = ' ';
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
      continue;
    }
    char16_t u = kCp437High[byte - 0x80];
    // Below 0x800 two bytes suffice: U+00E9 becomes C3 A9. Others take three: U+2588 becomes E2 96
    // 88.
    if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace kestrel
