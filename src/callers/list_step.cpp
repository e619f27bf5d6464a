#include "callers/list_step.h"

#include <optional>
#include <string>
#include <vector>

#include "callers/ansi_list.h"
#include "callers/callers_table.h"
#include "records/lastcall.h"
#include "callers/list_kind.h"
#include "callers/plain_list.h"
#include "textio/fatal.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "textio/text.h"
#include "textio/textfile.h"
#include "web/web_files.h"

namespace kestrel {

namespace {

constexpr int kAnsiOnly = 1;
constexpr int kPlainOnly = 2;
constexpr int kBoth = 3;

// The rows of the web page's data: names cut to the list's 23-character
// field, as the list shows them.
std::vector<WebCaller> WebRowsOf(const CallersTable& table) {
  std::vector<WebCaller> rows;
  rows.reserve(table.size());
  for (const CallerEntry& entry : table) {
    rows.push_back({TrimRight(FitText(entry.NameText(), 23)), entry.baud,
                    std::string(entry.logOn, sizeof entry.logOn),
                    std::string(entry.logOff, sizeof entry.logOff),
                    entry.times});
  }
  return rows;
}

}  // namespace

std::vector<PathSetting> CallersListPathSettings(const Settings& settings) {
  return {{"RAPATH", settings.raPath}, {"TEXTFILES", settings.textFiles}};
}

void CallersListStep(const Settings& settings, const RunContext& context,
                     ListKind kind) {
  ShowProgress(context.console, kind == ListKind::kToday
                                    ? kStepTodaysCallers
                                    : kStepYesterdaysCallers);
  RequirePathSettings(CallersListPathSettings(settings));
  const bool web = WebPagesWanted(settings);
  // The whole table is read before a list file is touched, so a failure
  // reading LASTCALL.BBS leaves the lists of the last step as they were.
  RecordFile lastcall(LastCallPath(settings), kLastCallRecordSize,
                      RecordFile::Access::kReadWrite);
  WarnIfCreated(context.console, lastcall, "RAPATH");
  const CallersTable table = BuildCallersTable(settings, lastcall);

  const int mode = settings.callersMode;
  if (mode != kAnsiOnly && mode != kPlainOnly && mode != kBoth) {
    // No list file is opened, so existing ones stay as they are.
    Fatal(kBadFileName, "CALLERS " + std::to_string(mode));
  }
  const ListKindLayout& layout = LayoutOf(kind);
  // Both new files are created before anything is written; each takes the
  // old one's place when it is closed.
  std::optional<TextFile> ansi;
  std::optional<TextFile> plain;
  if (mode != kPlainOnly) {
    ansi.emplace(JoinPath(settings.textFiles, layout.ansiFile),
                 TextFile::Mode::kReplace);
  }
  if (mode != kAnsiOnly) {
    plain.emplace(JoinPath(settings.textFiles, layout.plainFile),
                  TextFile::Mode::kReplace);
  }
  if (web && ansi) {
    // The lists are made in memory first, so that the page shows the
    // very bytes of the ANSI list; the plain list is its text, written
    // to its file or not.
    std::string ansi_bytes;
    std::string plain_bytes;
    TextFile ansi_memory(ansi_bytes);
    TextFile plain_memory(plain_bytes);
    WriteAnsiCallersList(ansi_memory, kind, settings.boardName, table);
    WritePlainCallersList(plain_memory, kind, settings.boardName, table);
    ansi_memory.Close();
    plain_memory.Close();
    ansi->Print(ansi_bytes);
    if (plain) plain->Print(plain_bytes);
    ansi->Close();
    if (plain) plain->Close();
    lastcall.Close();
    WriteCallersWeb(kind == ListKind::kToday ? WebBulletin::kToday
                                             : WebBulletin::kYesterday,
                    WebRowsOf(table), ansi_bytes, plain_bytes, settings, context);
    WriteWebIndex(settings);
    return;
  }
  if (ansi) WriteAnsiCallersList(*ansi, kind, settings.boardName, table);
  if (plain) WritePlainCallersList(*plain, kind, settings.boardName, table);
  if (ansi) ansi->Close();
  if (plain) plain->Close();
  lastcall.Close();
}

}  // namespace kestrel
