/*
 * Checks dates against day numbers in both directions: by a table, for numbers far from any real
 * date, and for each day of 1900 to 2099. Date texts and BitTest follow. Every fourth year in that
 * range has a 29 February here, 1900 included.
 */
#include "base/daynumber.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kestrel {
namespace {

TEST(DayNumberTest, Table) {
  struct Case {
    int16_t day, month, year;
    int32_t number;
  } cases[] = {
      {1, 1, 1900, 2415020},   {28, 2, 1900, 2415078},  {29, 2, 1900, 2415079},
      {1, 3, 1900, 2415080},   {1, 1, 1970, 2440588},   {31, 12, 1994, 2449718},
      {1, 1, 1995, 2449719},   {29, 2, 1996, 2450143},  {1, 3, 1996, 2450144},
      {31, 12, 1996, 2450449}, {4, 2, 1997, 2450484},   {1, 1, 2000, 2451545},
      {29, 2, 2000, 2451604},  {31, 12, 2099, 2488069},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumberOf(c.day, c.month, c.year), c.number)
        << c.day << "." << c.month << "." << c.year;
    EXPECT_EQ(DateOfDayNumber(c.number), (Date{c.day, c.month, c.year}))
        << c.number;
  }
  // Any 32-bit day number, as a damaged kestrel.dat may hold one: the
  // same steps in exact arithmetic, the year cut to its low 16 bits. No
  // real date, but none of the steps overflows (the sanitizers would say
  // so); -534455892 and 539285931 are the last that fit in 32-bit steps.
  struct Far {
    int32_t number;
    Date date;
  } far[] = {
      {INT32_MIN, {-278, 1, 14039}},   {-534455893, {-164, 1, -26180}},
      {-534455892, {-163, 1, -26180}}, {0, {-353, 1, -4711}},
      {539285931, {12, 6, 29980}},     {539285932, {13, 6, 29980}},
      {INT32_MAX, {30, 10, -23463}},
  };
  // Only the way from number to date is checked, as the cut year cannot lead back: INT32_MAX falls
  // in year 5874777, and 5874777 - 90 * 65536 = -23463.
  for (const Far& f : far)
    EXPECT_EQ(DateOfDayNumber(f.number), f.date) << f.number;
}

TEST(DayNumberTest, DaysOutsideTheMonthAreNotTested) {
  // A day outside its month counts on into the neighbouring one: 0.3.1996 is 2450143, the number
  // of 29.2.1996.
  EXPECT_EQ(DayNumberOf(0, 3, 1996), DayNumberOf(29, 2, 1996));
  EXPECT_EQ(DayNumberOf(32, 1, 1997), DayNumberOf(1, 2, 1997));
}

TEST(DayNumberTest, InverseOverEveryDayOf1900To2099) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  // Goes up by one with each day in the innermost loop, so a number skipped or given twice fails
  // at once.
  int32_t expected = 2415020;
  for (int16_t year = 1900; year <= 2099; ++year) {
    for (int16_t month = 1; month <= 12; ++month) {
      int days = kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
      for (int16_t day = 1; day <= days; ++day, ++expected) {
        ASSERT_EQ(DayNumberOf(day, month, year), expected)
            << day << "." << month << "." << year;
        ASSERT_EQ(DateOfDayNumber(expected), (Date{day, month, year}))
            << expected;
      }
    }
  }
  // 200 * 365 days and 50 leap days make 73050, which added to 2415020 gives the day after
  // 31.12.2099.
  EXPECT_EQ(expected, 2488070);
}

TEST(DayNumberTest, DateTexts) {
  // The month comes first in the text. Its number is 2450484, so 35 days earlier is 31.12.1996.
  EXPECT_EQ(DateOfDateText("02-04-1997"), (Date{4, 2, 1997}));
  EXPECT_EQ(DayNumberOfDateText("02-04-1997") - 35, 2450449);
  EXPECT_EQ(DayNumberOfDateText("02-04-1997") - DayNumberOf(1, 1, 1970), 9896);
}

TEST(BitTestTest, Bits) {
  // A set bit gives -1, not 1. -32768 has bit 15 alone set, 32767 every bit but that one.
  EXPECT_EQ(BitTest(8, 3), -1);
  EXPECT_EQ(BitTest(7, 3), 0);
  EXPECT_EQ(BitTest(255, 3), -1);
  EXPECT_EQ(BitTest(1, 0), -1);
  EXPECT_EQ(BitTest(-32768, 15), -1);
  EXPECT_EQ(BitTest(32767, 15), 0);
}

}  // namespace
}  // namespace kestrel
