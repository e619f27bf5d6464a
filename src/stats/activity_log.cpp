/*
 * Builds the text of one processed call and appends it to the activity log. AppendCallLine opens
 * the file, puts the headers into an empty one and then prints CallLine's text, whose date comes
 * from LogDateText.
 */
#include "stats/activity_log.h"

#include <charconv>

#include "base/daynumber.h"
#include "textio/format.h"
#include "textio/path.h"
#include "textio/text.h"
#include "textio/textfile.h"

namespace kestrel {

static_assert(sizeof kLostCarrierName - 1 == 35);
static_assert(sizeof kLogHeader1 - 1 == 74 && sizeof kLogHeader2 - 1 == 74);

namespace {

// Appends `value` in decimal digits, a "-" first when it is negative.
void AppendDecimal(std::string& text, int value) {
  // Room for the longest int, "-2147483648" with 11 characters, so the conversion cannot run out
  // of space.
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, end);
}

}  // namespace

std::string LogDateText(int32_t day_number) {
  Date date = DateOfDayNumber(day_number);
  int year = date.year % 100;
  // The remainder of a negative year is negative: -1 becomes 99.
  if (year < 0) year += 100;
  // The month and the day as they are, the year in two digits.
  std::string text;
  AppendDecimal(text, date.month);
  text += '/';
  AppendDecimal(text, date.day);
  text += year < 10 ? "/0" : "/";
  AppendDecimal(text, year);
  // 3/15/94 has 7 characters and gets the "0"; 3/5/94 stays as it is.
  if (date.month >= 0 && date.month <= 9 && date.day >= 10) text = "0" + text;
  return text;
}

std::string CallLine(const CallLogEntry& entry, std::string_view time_text) {
  return FormatPrint(
      kCallLineTemplate,
      {LogDateText(entry.dayNumber), time_text, BlankControlBytes(entry.name),
       entry.messagesThisCall, entry.msgsAtSnapshot, entry.msgsPosted,
       entry.today.Messages, entry.today.Calls});
}

void AppendCallLine(const std::string& program_dir, std::string_view time_text,
                    const CallLogEntry& entry) {
  TextFile log(JoinPath(program_dir, kActivityLogFileName),
               TextFile::Mode::kAppend);
  if (log.length() == 0) {
    log.PrintLine(kLogHeader1);
    log.PrintLine(kLogHeader2);
  }
  log.PrintLine(CallLine(entry, time_text));
  log.Close();
}

}  // namespace kestrel
