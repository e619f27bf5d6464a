#include "base/daynumber.h"

#include "textio/text.h"

namespace kestrel {

int32_t DayNumberOf(int16_t day, int16_t month, int16_t year) {
  int32_t d = day, m = month, y = year;
  int32_t a = (306 * m + 26) / 10;
  if (m == 1 || m == 2) {
    a += m;
    if (y % 4 != 0) a += 1;
  }
  return d + a + 365 * (y - 1900) + (y - 1900) / 4 + 2414985;
}

Date DateOfDayNumber(int32_t n) {
  // In 64 bits: a damaged kestrel.dat may hold any day number, and in 32
  // bits the first two steps overflow for those far from today's.
  int64_t t = int64_t{n} - 2415020;  // days since 1 January 1900
  int64_t y = 1900 + (4 * t) / 1461;
  int64_t r = t - (1461 * (y - 1900)) / 4;
  int64_t month, day;
  if (r < 60) {
    if (y % 4 == 0) r += 1;
    if (r <= 31) {
      month = 1;
      day = r;
    } else {
      month = 2;
      day = r - 31;
    }
  } else {
    month = (100 * r + 3225) / 3060;
    day = r - (3060 * month - 3240) / 100;
  }
  // Outside 1900 to 2099 the date is no real one; the year keeps its low
  // 16 bits.
  return {static_cast<int16_t>(day), static_cast<int16_t>(month),
          static_cast<int16_t>(y)};
}

int16_t BitTest(int16_t value, int n) {
  auto bits = static_cast<uint16_t>(value);
  return ((bits >> n) & 1) != 0 ? -1 : 0;
}

namespace {

int16_t Whole16(std::string_view text) {
  int64_t v = RoundHalfEven(NumericValue(text));
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(v);
}

}  // namespace

Date DateOfDateText(std::string_view date_text) {
  Date date;
  date.month = Whole16(date_text.substr(0, 2));
  date.day =
      Whole16(date_text.substr(date_text.size() < 3 ? date_text.size() : 3, 2));
  date.year =
      Whole16(date_text.size() < 4 ? date_text
                                   : date_text.substr(date_text.size() - 4));
  return date;
}

int32_t DayNumberOfDateText(std::string_view date_text) {
  Date date = DateOfDateText(date_text);
  return DayNumberOf(date.day, date.month, date.year);
}

}  // namespace kestrel
