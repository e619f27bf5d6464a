// The line about the last caller appended to FrontDoor's log (FRODOLOG, a
// full path used as it stands): 72 characters and CR LF, CP437.
//   columns  1-2:  "+ "
//   columns  3-10: the time "hh:mm:ss", a leading "0" written as a blank
//   columns 11-19: "  └─User:" (└─ is C0 C4)
//   columns 20-46: the caller's name cut to 26, blanks to 27
//   columns 47-52: " from "
//   columns 53-72: the caller's city cut to 20, blanks to 20
// Bytes 10, 13, 26 and 27 of the name and city are written as blanks, so a
// caller's record can neither break the line nor forge another one.
#ifndef KESTREL_FRONTDOOR_LOG_LINE_H_
#define KESTREL_FRONTDOOR_LOG_LINE_H_

#include <string>
#include <string_view>

#include "records/lastcall.h"

namespace kestrel {

// The 72 characters of the line, without its line end, at the system time
// text "hh:mm:ss".
std::string LogLine(const LastCallRecord& caller, std::string_view time_text);

// Appends the line and CR LF to the log at `path` (created when missing),
// holding the log's append lock. An empty path is the fatal error "Bad file
// name or number".
void AppendLogLine(const std::string& path, std::string_view line);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_LOG_LINE_H_
