#include "base/clock.h"

#include <charconv>
#include <string_view>

#include "platform/system.h"

namespace kestrel {

namespace {

// Appends `value` as "%0*d" prints it: at least `width` characters, with
// zeros after the sign.
void AppendDigits(std::string& out, int value, int width) {
  char digits[16];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  std::string_view text(digits, static_cast<size_t>(end - digits));
  if (value < 0) {
    out += '-';
    text.remove_prefix(1);
    --width;
  }
  if (text.size() < static_cast<size_t>(width)) {
    out.append(static_cast<size_t>(width) - text.size(), '0');
  }
  out += text;
}

// Three numbers of a date or time: two digits, the separator, two digits,
// the separator, and the last in `last_width` digits.
std::string ThreeNumbers(int a, int b, int c, char separator, int last_width) {
  std::string text;
  AppendDigits(text, a, 2);
  text += separator;
  AppendDigits(text, b, 2);
  text += separator;
  AppendDigits(text, c, last_width);
  return text;
}

}  // namespace

Moment SystemClock::Now() {
  const os::LocalTime t = os::Now();
  Moment moment;
  moment.dateText = ThreeNumbers(t.month, t.day, t.year, '-', 4);
  moment.timeText = ThreeNumbers(t.hour, t.minute, t.second, ':', 2);
  moment.utcOffsetMinutes = t.utcOffsetMinutes;
  return moment;
}

}  // namespace kestrel
