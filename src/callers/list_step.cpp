#include "callers/list_step.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callers/ansi_list.h"
#include "callers/callers_table.h"
#include "callers/list_kind.h"
#include "callers/plain_list.h"
#include "records/lastcall.h"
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

bool KnownMode(int mode) {
  return mode == kAnsiOnly || mode == kPlainOnly || mode == kBoth;
}

// The new list files of one kind that CALLERS asks for: both are created
// before anything is written, and each takes the old one's place when it
// is closed; until then, or when the object goes without Close(), the old
// lists stay as they were.
struct ListFiles {
  ListFiles(const Settings& settings, ListKind kind) {
    const ListKindLayout& layout = LayoutOf(kind);
    if (settings.callersMode != kPlainOnly) {
      ansi.emplace(JoinPath(settings.textFiles, layout.ansiFile),
                   TextFile::Mode::kReplace);
    }
    if (settings.callersMode != kAnsiOnly) {
      plain.emplace(JoinPath(settings.textFiles, layout.plainFile),
                    TextFile::Mode::kReplace);
    }
  }

  std::optional<TextFile> ansi;
  std::optional<TextFile> plain;
};

// The list files of one kind, being written as the callers are read: the
// lines above the rows when made, the rows as they are handed in.
class KindLists {
 public:
  KindLists(const Settings& settings, ListKind kind) : files_(settings, kind) {
    if (files_.ansi) ansiList_.emplace(*files_.ansi, kind, settings.boardName);
    if (files_.plain)
      plainList_.emplace(*files_.plain, kind, settings.boardName);
  }

  const AnsiListWriter* ansiList() const {
    return ansiList_ ? &*ansiList_ : nullptr;
  }
  const PlainListWriter* plainList() const {
    return plainList_ ? &*plainList_ : nullptr;
  }
  // Rows laid down by the writers of this kind or of another.
  void PrintAnsiRows(std::string_view rows) { files_.ansi->Print(rows); }
  void PrintPlainRows(std::string_view rows) { files_.plain->Print(rows); }

  // The lines below the rows, then each file in its old one's place.
  void Close() {
    if (ansiList_) ansiList_->Finish();
    if (plainList_) plainList_->Finish();
    if (files_.ansi) files_.ansi->Close();
    if (files_.plain) files_.plain->Close();
  }

 private:
  ListFiles files_;
  std::optional<AnsiListWriter> ansiList_;
  std::optional<PlainListWriter> plainList_;
};

// Yesterday's lists, written beside today's from the same reading of
// LASTCALL.BBS. A fatal error they meet on the way waits here, and the
// lists are given up (their new files removed), until Close(): the run
// then ends with it where yesterday's own step would have met it, after
// today's lists are in place and yesterday's progress line is shown.
class WaitingLists {
 public:
  WaitingLists(const Settings& settings, ListKind kind) {
    Try([&] { lists_.emplace(settings, kind); });
  }

  void PrintAnsiRows(std::string_view rows) {
    Try([&] { lists_->PrintAnsiRows(rows); });
  }
  void PrintPlainRows(std::string_view rows) {
    Try([&] { lists_->PrintPlainRows(rows); });
  }
  // Ends the run with the error met on the way, or closes the lists.
  void Close() {
    if (failure_) throw *failure_;
    lists_->Close();
  }

 private:
  // Does `work` unless an error was met before.
  template <class Work>
  void Try(Work&& work) {
    if (failure_) return;
    try {
      work();
    } catch (const FatalError& error) {
      failure_ = error;
      lists_.reset();
    }
  }

  std::optional<KindLists> lists_;
  std::optional<FatalError> failure_;
};

// Calls `row(cells)` for each entry of the callers table of `lastcalls` as
// its record is read, numbered from 1.
template <class Row>
void VisitRows(const Settings& settings, LastCallsOfRun& lastcalls, Row&& row) {
  CallerEntry entry;
  size_t number = 0;
  lastcalls.VisitAll(RecordFile::Access::kReadWrite,
                     [&](const LastCallRecord& record) {
                       RecordTake take = TakeRecord(settings, record, entry);
                       if (take == RecordTake::kEntry)
                         row(RowCells(++number, entry));
                       return take != RecordTake::kEnd;
                     });
}

// Rows laid down one after the other, handed on in pieces of about 64 KiB.
class RowPieces {
 public:
  explicit RowPieces(size_t longest_row) : longest_(longest_row) {}

  // Lays a row down with `put(out)`, which gives its length; true when the
  // piece is full.
  template <class Put>
  bool Add(Put&& put) {
    // Room for the row. It grows with the rows, up to a piece and a row:
    // a list of three callers takes the bytes of its rows, not 64 KiB.
    if (bytes_.size() < used_ + longest_) {
      bytes_.resize(std::min(std::max(2 * bytes_.size(), used_ + longest_),
                             kWriteOutSize + longest_));
    }
    used_ += put(bytes_.data() + used_);
    return used_ > kWriteOutSize;
  }
  // What was laid down since the last Clear().
  std::string_view piece() const { return {bytes_.data(), used_}; }
  void Clear() { used_ = 0; }

 private:
  std::string bytes_;
  size_t used_ = 0;
  size_t longest_;
};

// Lays down the rows of the callers table of `lastcalls` as its records are
// read, each once, in the lists of `lists`' kind, and hands them on in
// pieces: `print_ansi(piece)` and `print_plain(piece)` for the list files
// CALLERS asks for. The lists of the other kind have the same rows.
template <class PrintAnsi, class PrintPlain>
void LayRows(const Settings& settings, LastCallsOfRun& lastcalls,
             const KindLists& lists, PrintAnsi&& print_ansi,
             PrintPlain&& print_plain) {
  const AnsiListWriter* ansi = lists.ansiList();
  const PlainListWriter* plain = lists.plainList();
  std::optional<RowPieces> ansi_rows;
  std::optional<RowPieces> plain_rows;
  if (ansi) ansi_rows.emplace(ansi->longestRow());
  if (plain) plain_rows.emplace(plain->longestRow());
  VisitRows(settings, lastcalls, [&](const RowCells& cells) {
    if (ansi &&
        ansi_rows->Add([&](char* out) { return ansi->PutRow(out, cells); })) {
      print_ansi(ansi_rows->piece());
      ansi_rows->Clear();
    }
    if (plain &&
        plain_rows->Add([&](char* out) { return plain->PutRow(out, cells); })) {
      print_plain(plain_rows->piece());
      plain_rows->Clear();
    }
  });
  if (ansi) print_ansi(ansi_rows->piece());
  if (plain) print_plain(plain_rows->piece());
}

}  // namespace

std::vector<PathSetting> CallersListPathSettings(const Settings& settings) {
  return {{"RAPATH", settings.raPath}, {"TEXTFILES", settings.textFiles}};
}

StepPlan CallersListPlan(const Settings& settings, ListKind kind) {
  StepPlan plan;
  plan.step = kind == ListKind::kToday ? Step::kTodaysCallers
                                       : Step::kYesterdaysCallers;
  plan.reads = {"RAPATH",      "TEXTFILES", "CALLERS", "BOARDNAME",
                "CALLHANDLES", "SHOWSYSOP", "WEBPATH"};
  plan.required = CallersListPathSettings(settings);
  if (settings.webPathGiven)
    plan.required.push_back({"WEBPATH", settings.webPath});
  plan.files.push_back(LastCallFile(settings));
  const int mode = settings.callersMode;
  if (!KnownMode(mode)) {
    plan.fault = "CALLERS " + std::to_string(mode);
    plan.faultAfter = plan.files.size();
    return plan;
  }
  const ListKindLayout& layout = LayoutOf(kind);
  for (const char* name : {layout.ansiFile, layout.plainFile}) {
    if (mode == (name == layout.ansiFile ? kPlainOnly : kAnsiOnly)) continue;
    plan.files.push_back({name, JoinPath(settings.textFiles, name),
                          FileUse::kReplace, false, PathFrom::kSetting,
                          "TEXTFILES", IfMissing::kWritten});
  }
  if (mode != kPlainOnly) {
    for (PlannedFile& file :
         WebFilesOf(settings.webPathGiven, settings.webPath,
                    kind == ListKind::kToday ? WebBulletin::kToday
                                             : WebBulletin::kYesterday))
      plan.files.push_back(std::move(file));
  }
  return plan;
}

WebPages CallersListPages(const Settings& settings, bool today,
                          bool yesterday) {
  WebPages pages;
  if (settings.callersMode == kAnsiOnly || settings.callersMode == kBoth) {
    if (today) pages.Set(WebBulletin::kToday);
    if (yesterday) pages.Set(WebBulletin::kYesterday);
  }
  return pages;
}

WebPages CallersListStep(const Settings& settings, const RunContext& context,
                         ListKind kind, LastCallsOfRun& lastcalls,
                         const WebPages& linked) {
  ShowProgress(context.console, kind == ListKind::kToday
                                    ? kStepTodaysCallers
                                    : kStepYesterdaysCallers);
  const StepPlan plan = CallersListPlan(settings, kind);
  RequireSettingsOf(plan);
  const bool web = WebPagesWanted(settings.webPathGiven, settings.webPath);
  // LASTCALL.BBS is opened (created when missing) before a list file.
  lastcalls.Open(RecordFile::Access::kReadWrite);
  const int mode = settings.callersMode;
  const bool known_mode = KnownMode(mode);
  // A web page shows the whole table, so it is built first; the lists
  // alone are written as the callers are read.
  CallersTable table;
  if (web || !known_mode) {
    table = BuildCallersTable(settings, lastcalls);
  }
  if (!known_mode) {
    // No list file is opened, so existing ones stay as they are.
    Fatal(kBadFileName, plan.fault);
  }
  if (!web) {
    // The rows are written as the callers are read.
    KindLists lists(settings, kind);
    LayRows(
        settings, lastcalls, lists,
        [&](std::string_view rows) { lists.PrintAnsiRows(rows); },
        [&](std::string_view rows) { lists.PrintPlainRows(rows); });
    lists.Close();
    return {};
  }
  // A failure reading LASTCALL.BBS on the way leaves the lists of the last
  // step as they were.
  ListFiles files(settings, kind);
  if (!files.ansi) {
    // No ANSI list, so no page.
    WritePlainCallersList(*files.plain, kind, settings.boardName, table);
    files.plain->Close();
    return {};
  }
  // The ANSI list is made in memory first, so that the page shows the very
  // bytes of the file.
  MemoryText ansi_text;
  WriteAnsiCallersList(ansi_text, kind, settings.boardName, table);
  const std::string& ansi_bytes = ansi_text.text();
  files.ansi->Print(ansi_bytes);
  if (files.plain) {
    WritePlainCallersList(*files.plain, kind, settings.boardName, table);
  }
  files.ansi->Close();
  if (files.plain) files.plain->Close();
  const WebBulletin bulletin =
      kind == ListKind::kToday ? WebBulletin::kToday : WebBulletin::kYesterday;
  const WebSite site{settings.webPath, settings.boardName, context.moment,
                     linked};
  const std::vector<WebCaller> rows = WebRowsOf(table);
  WebPages pages;
  WriteBulletinWeb(site, bulletin, {nullptr, &rows}, ansi_bytes, pages);
  return pages;
}

void CallersListsStep(const Settings& settings, const RunContext& context,
                      LastCallsOfRun& lastcalls) {
  if (!KnownMode(settings.callersMode)) {
    // Today's step ends the run.
    CallersListStep(settings, context, ListKind::kToday, lastcalls);
    CallersListStep(settings, context, ListKind::kYesterday, lastcalls);
    return;
  }
  // Both kinds list the same rows: one reading of LASTCALL.BBS writes the
  // lists of both. What yesterday's lists meet is kept until today's are
  // in place and yesterday's step is shown, where a step of its own would
  // have met it; a failure of today's ends the run at once, as before.
  ShowProgress(context.console, kStepTodaysCallers);
  RequireSettingsOf(CallersListPlan(settings, ListKind::kToday));
  lastcalls.Open(RecordFile::Access::kReadWrite);
  KindLists today(settings, ListKind::kToday);
  WaitingLists yesterday(settings, ListKind::kYesterday);
  LayRows(
      settings, lastcalls, today,
      [&](std::string_view rows) {
        today.PrintAnsiRows(rows);
        yesterday.PrintAnsiRows(rows);
      },
      [&](std::string_view rows) {
        today.PrintPlainRows(rows);
        yesterday.PrintPlainRows(rows);
      });
  today.Close();
  ShowProgress(context.console, kStepYesterdaysCallers);
  yesterday.Close();
}

}  // namespace kestrel
