// The activity log kestrel.log in the program directory: CP437 text, lines
// ending in CR LF, two header lines written when the file is empty, then
// one line per processed call, oldest first. It is only ever appended to.
//
// Columns of a call line (74 when no number overflows its field):
//   1-8 date, 10-17 time, 19-21 "-->", 23-47 the first 25 name bytes,
//   49-50 messages this call, 52-56 MsgsAtSnapshot, 58-62 the user's
//   MsgsPosted, 64-68 today's Messages, 70-74 today's Calls.
// A number too wide for its field is printed in full after a "%" and moves
// the rest of the line right.
#ifndef KESTREL_STATS_ACTIVITY_LOG_H_
#define KESTREL_STATS_ACTIVITY_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "records/dayrecord.h"

namespace kestrel {

inline constexpr const char kActivityLogFileName[] = "kestrel.log";

// The marks stand in columns 8, 17, 31, 50, 56, 62, 68 and 74.
inline constexpr const char kLogHeader1[] =
    "   Date\xBF    Time\xBF         Name\xBF            Posted\xBF"
    " Temp\xBF User\xBF Post\xBF Call\xBF";
inline constexpr const char kLogHeader2[] =
    "       \xB3        \xB3             \xB3                  \xB3"
    "     \xB3     \xB3     \xB3     \xB3";
inline constexpr const char kCallLineTemplate[] =
    "\\      \\ \\       \\--> \\                       \\ ## ##### ##### "
    "##### #####";

// The name a lost-carrier call is logged under: 35 characters.
inline constexpr const char kLostCarrierName[] =
    "Lost Carrier                       ";

// What one processed call puts in its line.
struct CallLogEntry {
  int32_t dayNumber = 0;  // today
  std::string name;       // the 35 name bytes as stored, or kLostCarrierName
  int32_t messagesThisCall = 0;
  int16_t msgsAtSnapshot = 0;
  int16_t msgsPosted = 0;
  DayRecord today;  // after the call was counted
};

// Month "/" day "/" two-digit year, without leading zeros, except that a
// one-digit month before a two-digit day gets a "0" in front so that the
// text fills 8 columns: 03/15/94, 3/5/94, 12/5/94, 10/15/94, 1/1/00.
std::string LogDateText(int32_t day_number);

// The call line without its line end. The name's bytes 10, 13, 26 and 27
// are written as blanks, so a name cannot forge a line or carry an escape
// sequence; every other byte, zero bytes included, stays.
std::string CallLine(const CallLogEntry& entry, std::string_view time_text);

// Appends the call line to kestrel.log under its lock, the two header lines
// first when the file is 0 bytes long (a file holding only a Ctrl-Z is not:
// the line overwrites the Ctrl-Z), with the time text of the run's moment.
// The file is written out, flushed and closed before returning.
void AppendCallLine(const std::string& program_dir, std::string_view time_text,
                    const CallLogEntry& entry);

}  // namespace kestrel

#endif  // KESTREL_STATS_ACTIVITY_LOG_H_
