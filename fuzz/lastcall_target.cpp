// The callers table from LASTCALL.BBS bytes, both callers lists of it, and
// FrontDoor's last caller of the same file. The first byte is the settings
// (bit 0 SHOWSYSOP N, bit 1 CALLHANDLES Y, bit 2 yesterday's lists), the
// rest is the file.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "base/settings.h"
#include "callers/ansi_list.h"
#include "callers/callers_table.h"
#include "callers/list_step.h"
#include "callers/plain_list.h"
#include "frontdoor/last_caller.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "records/lastcall.h"
#include "support/test_support.h"
#include "textio/recordfile.h"
#include "textio/text.h"
#include "textio/textfile.h"

namespace kestrel::fuzz {

int CallersTableTarget(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Settings settings;
  settings.hideSysop = (data[0] & 1) != 0;
  settings.callHandles = (data[0] & 2) != 0;
  ListKind kind = (data[0] & 4) != 0 ? ListKind::kYesterday : ListKind::kToday;
  std::string dir = FreshRunDirectory();
  std::string path = dir + "lastcall.bbs";
  std::string file(BytesOf(data + 1, size - 1));
  test::WriteFile(path, file);
  // Only whole records are calls.
  size_t records = file.size() / kLastCallRecordSize;

  RecordFile lastcall(path, kLastCallRecordSize,
                      RecordFile::Access::kReadWrite);
  CallersTable table = BuildCallersTable(settings, lastcall);
  lastcall.Close();
  FuzzCheck(table.size() <= records);
  // LogOn and LogOff are copied into the lists as stored: only a damaged
  // file holds control bytes there, and then the lists are not checked.
  bool clean_times = true;
  for (const CallerEntry& entry : table) {
    FuzzCheck(entry.times != 0);
    clean_times =
        clean_times && BlankControlBytes(entry.SpanText()) == entry.SpanText();
    std::string name = entry.NameText();
    FuzzCheck(name.size() <= 35);
    FuzzCheck(BlankControlBytes(name) == name);
    FuzzCheck(entry.SpanText().size() == 11);
    std::string baud = entry.BaudText();
    FuzzCheck(!baud.empty() && baud.size() <= 5);
    FuzzCheck(!entry.CallsText().empty());
  }

  for (bool plain : {false, true}) {
    std::string list = dir + (plain ? "list.asc" : "list.ans");
    TextFile out(list, TextFile::Mode::kOutput);
    if (plain) {
      WritePlainCallersList(out, kind, "The Night Owl BBS", table);
    } else {
      WriteAnsiCallersList(out, kind, "The Night Owl BBS", table);
    }
    out.Close();
    // A caller's name cannot break a line, end the file or send an escape.
    if (clean_times) CheckBulletin(test::ReadFile(list), plain, -1);
  }

  std::optional<LastCaller> last = ReadLastCaller(path);
  // The last caller is the last whole record: a file shorter than one
  // record has none, and a partial record at the end is never taken.
  FuzzCheck(last.has_value() == (records > 0));
  if (last) {
    const size_t offset = (records - 1) * kLastCallRecordSize;
    FuzzCheck(std::equal(
        last->record.bytes.begin(), last->record.bytes.end(),
        file.begin() + static_cast<std::ptrdiff_t>(offset),
        [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
  }
  if (last) {
    FuzzCheck(last->shownCalls >= 0 &&
              static_cast<size_t>(last->shownCalls) <= records);
    // For real "hh:mm" times the duration is 1 to 1440 minutes; stored
    // bytes that are no time give what the duration's arithmetic gives.
    auto is_time = [](const std::string& t) {
      return t.size() == 5 && t[0] >= '0' && t[0] <= '2' && t[1] >= '0' &&
             t[1] <= '9' && t[2] == ':' && t[3] >= '0' && t[3] <= '5' &&
             t[4] >= '0' && t[4] <= '9' &&
             (t[0] - '0') * 10 + (t[1] - '0') < 24;
    };
    int minutes = CallDuration(last->record);
    if (is_time(last->record.LogOn()) && is_time(last->record.LogOff())) {
      FuzzCheck(minutes >= 1 && minutes <= 1440);
    }
  }
  return 0;
}

}  // namespace kestrel::fuzz
