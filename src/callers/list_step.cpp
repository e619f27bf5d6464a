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

WebPages CallersListStep(const Settings& settings, const RunContext& context,
                     ListKind kind, LastCallsOfRun& lastcalls) {
  ShowProgress(context.console, kind == ListKind::kToday
                                    ? kStepTodaysCallers
                                    : kStepYesterdaysCallers);
  RequirePathSettings(CallersListPathSettings(settings));
  const bool web = WebPagesWanted(settings);
  // LASTCALL.BBS is opened (created when missing) before a list file.
  lastcalls.Open(RecordFile::Access::kReadWrite);
  const int mode = settings.callersMode;
  const bool known_mode = mode == kAnsiOnly || mode == kPlainOnly || mode == kBoth;
  // A web page shows the whole table, so it is built first; the lists
  // alone are written as the callers are read.
  CallersTable table;
  if (web || !known_mode) {
    table = BuildCallersTable(settings, lastcalls);
  }
  if (!known_mode) {
    // No list file is opened, so existing ones stay as they are.
    Fatal(kBadFileName, "CALLERS " + std::to_string(mode));
  }
  const ListKindLayout& layout = LayoutOf(kind);
  // Both new files are created before anything is written; each takes the
  // old one's place when it is closed, so a failure reading LASTCALL.BBS
  // on the way leaves the lists of the last step as they were.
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
    const WebBulletin bulletin =
        kind == ListKind::kToday ? WebBulletin::kToday : WebBulletin::kYesterday;
    WriteCallersWeb(bulletin, WebRowsOf(table), ansi_bytes, plain_bytes,
                    settings, context);
    WebPages pages;
    pages.Set(bulletin);
    return pages;
  }
  if (web) {
    if (plain) WritePlainCallersList(*plain, kind, settings.boardName, table);
  } else {
    std::optional<AnsiListWriter> ansi_list;
    std::optional<PlainListWriter> plain_list;
    if (ansi) ansi_list.emplace(*ansi, kind, settings.boardName);
    if (plain) plain_list.emplace(*plain, kind, settings.boardName);
    CallerEntry entry;
    size_t row = 0;
    lastcalls.VisitAll(RecordFile::Access::kReadWrite,
                       [&](const LastCallRecord& record) {
                         RecordTake take = TakeRecord(settings, record, entry);
                         if (take == RecordTake::kEntry) {
                           RowTexts texts(++row, entry);
                           if (ansi_list) ansi_list->Row(texts);
                           if (plain_list) plain_list->Row(texts);
                         }
                         return take != RecordTake::kEnd;
                       });
    if (ansi_list) ansi_list->Finish();
    if (plain_list) plain_list->Finish();
  }
  if (ansi) ansi->Close();
  if (plain) plain->Close();
  return {};
}

}  // namespace kestrel
