// Texts and numbers: upper-casing, blank trimming, the numeric value of a
// text, the signed number text, rounding, and the code page 437 table.
// Texts are byte strings in code page 437; any byte may occur.
#ifndef KESTREL_TEXTIO_TEXT_H_
#define KESTREL_TEXTIO_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// a-z become A-Z; every other byte, accented CP437 letters included, stays.
std::string UpperCase(std::string_view text);

// Only the blank (byte 32) is removed; tabs and other bytes stay.
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

// Compares without regard to ASCII case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The numeric value of a text: blanks, tabs, LF and CR are skipped wherever
// they stand; then the longest beginning that reads as a number is taken
// (sign, digits, point, digits, exponent with E or D), or &H / &O followed by
// hexadecimal or octal digits. No such beginning gives 0. The result may be
// infinite for a huge exponent.
double NumericValue(std::string_view text);

// A blank for a value of 0 or more, "-" for a negative one, then the digits:
// a whole number without point, a fraction in its shortest form of at most 7
// significant digits without a 0 before the point (12.5 -> " 12.5",
// 0.5 -> " .5"). The value is taken as a single-precision number.
std::string SignedNumberText(float value);

// The signed number text without its leading blank ("25", "-3", "7.5").
std::string NumberText(float value);

// The nearest whole number, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4). NaN gives 0; values beyond the 64-bit range are clamped.
int64_t RoundHalfEven(double value);

// A text cut or filled with blanks to exactly `width` bytes.
std::string FitText(std::string_view text, size_t width);

// Bytes 10, 13, 26 and 27 become blanks: a name or city taken from a
// caller's record cannot break a line, end a file or carry an escape
// sequence into a log or bulletin. Every other byte stays.
std::string BlankControlBytes(std::string_view text);

// Control bytes (0 to 31 and 127) written as \xNN, every other byte as it
// is: a path or value from kestrel.cfg shown on the console or the error
// output cannot move the cursor, clear the screen or break the line.
std::string EscapeControlBytes(std::string_view text);

// The Unicode character of a CP437 byte, as UTF-8. Bytes 0 to 127 stay
// themselves (control bytes remain control bytes), 128 to 255 become the
// characters a PC screen shows for them.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_TEXT_H_
