// The last caller of LASTCALL.BBS as the FrontDoor step passes it on, with
// the two figures worked out from it: the shown-call count and the call
// duration.
#ifndef KESTREL_FRONTDOOR_LAST_CALLER_H_
#define KESTREL_FRONTDOOR_LAST_CALLER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/lastcall.h"
#include "textio/recordfile.h"

namespace kestrel {

struct LastCaller {
  // A copy of the last whole record of the file.
  LastCallRecord record;
  // The whole records, over the file, whose Attribute is not 1; it does not
  // depend on SHOWSYSOP.
  int64_t shownCalls = 0;
};

// Reads LASTCALL.BBS at `path`, shared and for reading only (a missing file
// is created empty). A partial record at the end of the file (a write cut
// short) is neither the last caller nor counted. A file without a whole
// record (missing, empty, or shorter than 118 bytes) holds no last caller:
// nullopt.
std::optional<LastCaller> ReadLastCaller(const std::string& path);
// The same from a LASTCALL.BBS already open, which stays open.
std::optional<LastCaller> ReadLastCaller(const RecordFile& file);
// The same from the run's LASTCALL.BBS.
std::optional<LastCaller> ReadLastCaller(LastCallsOfRun& lastcalls);

// The value of the two characters of an "hh" or "mm" part of a time, read
// as a number (blanks and leading zeros allowed, 0 when they do not begin
// with a number), as the nearest whole number.
int TimePartValue(std::string_view two_characters);
// The hour and minute of the caller's LogOn: its first two and last two
// stored characters.
int LogOnHour(const LastCallRecord& caller);
int LogOnMinute(const LastCallRecord& caller);

// Whole minutes from LogOn to LogOff; a LogOff before LogOn ran past
// midnight; a duration of 0 becomes 1.
int CallDuration(const LastCallRecord& caller);

}  // namespace kestrel

#endif  // KESTREL_FRONTDOOR_LAST_CALLER_H_
