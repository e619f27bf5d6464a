/*
 * Builds the log text from a template of fixed-width fields; appending it to the log is a separate
 * call.
 */
#include "frontdoor/log_line.h"

#include "textio/format.h"
#include "textio/text.h"
#include "textio/textfile.h"

namespace kestrel {

namespace {

// Fields of 8, 27 and 20 characters.
constexpr const char kLogTemplate[] =
    "+ \\      \\  \xC0\xC4User:\\                         \\ from "
    "\\                  \\";

}  // namespace

std::string LogLine(const LastCallRecord& caller, std::string_view time_text) {
  std::string time(time_text);
  // Only the first character changes: "08:05:09" becomes " 8:05:09" and "00:15:00" becomes "
  // 0:15:00".
  if (!time.empty() && time[0] == '0') time[0] = ' ';
  return FormatPrint(kLogTemplate,
                     {time, BlankControlBytes(caller.Name().substr(0, 26)),
                      BlankControlBytes(caller.City().substr(0, 20))});
}

void AppendLogLine(const std::string& path, std::string_view line) {
  TextFile log(path, TextFile::Mode::kAppend);
  log.PrintLine(line);
  log.Close();
}

}  // namespace kestrel
