// Day numbers: a 32-bit signed count of days. Every year divisible by 4 is
// a leap year, 1900 and 2100 included; from 1 March 1900 to 28 February
// 2100 a day number is the Julian Day Number (1 January 1970 is 2440588).
#ifndef KESTREL_BASE_DAYNUMBER_H_
#define KESTREL_BASE_DAYNUMBER_H_

#include <cstdint>
#include <string_view>

namespace kestrel {

struct Date {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  bool operator==(const Date&) const = default;
};

// Day and month are not tested: day 0 of March is the last day of February.
int32_t DayNumberOf(int16_t day, int16_t month, int16_t year);
// The exact inverse of DayNumberOf for every date of 1900 to 2099. Any other
// day number gives some date that is no real one (and never overflows).
Date DateOfDayNumber(int32_t day_number);
// -1 when bit n (0 = least significant) of the 16-bit value is set, else 0.
int16_t BitTest(int16_t value, int n);

// The date of a system date text "mm-dd-yyyy": month from its first two
// characters, day from characters 4 and 5, year from the last four, each the
// nearest whole number of its numeric value.
Date DateOfDateText(std::string_view date_text);
// The day number of a system date text.
int32_t DayNumberOfDateText(std::string_view date_text);

}  // namespace kestrel

#endif  // KESTREL_BASE_DAYNUMBER_H_
