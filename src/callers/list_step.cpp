#include "callers/list_step.h"

#include <optional>
#include <string>

#include "callers/ansi_list.h"
#include "callers/callers_table.h"
#include "records/lastcall.h"
#include "callers/list_kind.h"
#include "callers/plain_list.h"
#include "textio/fatal.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "textio/textfile.h"

namespace kestrel {

namespace {

constexpr int kAnsiOnly = 1;
constexpr int kPlainOnly = 2;
constexpr int kBoth = 3;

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
  if (ansi) WriteAnsiCallersList(*ansi, kind, settings.boardName, table);
  if (plain) WritePlainCallersList(*plain, kind, settings.boardName, table);
  if (ansi) ansi->Close();
  if (plain) plain->Close();
  lastcall.Close();
}

}  // namespace kestrel
