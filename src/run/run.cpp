#include "run/run.h"

#include <optional>

#include "base/context.h"
#include "base/settings.h"
#include "callers/list_step.h"
#include "frontdoor/frontdoor_step.h"
#include "graphs/graph_step.h"
#include "platform/system.h"
#include "run/check.h"
#include "run/command_line.h"
#include "run/config.h"
#include "run/plan.h"
#include "stats/processing.h"
#include "stats/snapshot.h"
#include "textio/fatal.h"
#include "textio/text.h"
#include "textio/textfile.h"
#include "web/web_files.h"

namespace kestrel {

std::string UsageText() {
  // One 80x24 screen with the command line and the next prompt: at most 22
  // lines of at most 79 columns, ASCII only.
  return "Kestrel " KESTREL_VERSION
         ": call and message statistics, bar graphs and callers lists\n"
         "for RemoteAccess bulletin boards with the FrontDoor mailer.\n"
         "\n"
         "Usage: kestrel [switches]        switches in any case and order\n"
         "  /N<node>  the node this run is for (default 1)\n"
         "  /T        during a call: snapshot of EXITINFO.BBS in the current "
         "directory\n"
         "            neither /T nor /B: count the node's last call into "
         "kestrel.dat\n"
         "  /L        log the counted call to kestrel.log\n"
         "  /B        count no call; the graphs are still written\n"
         "  /NOBULL   write no graphs\n"
         "  /F        pass the last caller of LASTCALL.BBS to FrontDoor\n"
         "  /CT  /CY  write today's / yesterday's callers lists\n"
         "\n"
         "Node scripts: kestrel /T /N1 during the call, kestrel /N1 /L /CT "
         "after\n"
         "it, and kestrel /B /CY nightly just after midnight, before any "
         "call.\n"
         "kestrel.cfg, kestrel.tmp, kestrel.dat and kestrel.log live in the "
         "program\n"
         "directory, that of kestrel as started (not the current one): start "
         "it through\n" +
         std::string(os::kProgramStarter) +
         " beside the BBS's kestrel.cfg. Exit code 0,\n"
         "or 1 after a fatal error, whose line ends stderr after any Warning: "
         "lines.\n"
         "  --serve NODEDIR...  run the requests of DOS nodes (KESTREL.REQ, "
         "KESTREL.BAT)\n"
         "  --check [switches]  what that run would do, what is set up wrong; "
         "no writes\n"
         "  --help, /?  this summary     --version  the version     " +
         os::kUsageManual + "\n";
}

std::string NoConfigurationWarning(const std::string& program_dir) {
  return "Warning: kestrel.cfg is read from the directory of the program as "
         "started (" +
         program_dir + "); a board starts Kestrel through " +
         os::kProgramStarter + " beside its kestrel.cfg (see " +
         os::kUsageManual + ")";
}

namespace {

// The statistics step the switches select, then the graph step unless a
// snapshot run, an empty kestrel.tmp or /NOBULL rules it out. Gives the
// graphs' web pages written.
WebPages StatisticsAndGraphs(Settings& settings, const RunContext& context) {
  const RunPlan plan = PlanOf(settings);
  // The graphs' pages link the lists' pages of the run.
  const WebPages lists =
      CallersListPages(settings, plan.todaysCallers, plan.yesterdaysCallers);
  if (plan.noUsers) {
    ShowNoUsersError(context.console);
    return {};
  }
  if (!plan.snapshot && !plan.processing) {
    if (plan.graphs) return GraphStep(settings, context, nullptr, lists);
    return {};
  }
  if (settings.nodeNumber < 1) settings.nodeNumber = 1;
  if (plan.snapshot) {
    SnapshotRun(settings, context);
    return {};
  }
  std::optional<ProcessedHistory> processed = ProcessingRun(settings, context);
  if (!processed) return {};  // kestrel.tmp was empty
  // The graphs are drawn from the history just written, which stays locked
  // until they are.
  WebPages pages;
  if (plan.graphs)
    pages = GraphStep(settings, context, &processed->history, lists);
  processed->file.Close();
  return pages;
}

// Where the index goes and whose it is.
WebSite WebSiteOf(const Settings& settings, const RunContext& context) {
  return {settings.webPath, settings.boardName, context.moment, {}};
}

// index.html for the pages of the steps that finished, when a later step
// ended the run: that step's error is the one the run reports, so a
// failure here is left unreported.
void WriteWebIndexAfterFailure(const WebSite& site, const WebPages& pages) {
  if (!pages.Any()) return;
  try {
    WriteWebIndex(site, pages);
  } catch (const FatalError&) {
  }
}

void Steps(std::string_view command_tail, const RunContext& context) {
  Console& console = context.console;
  // The bulletins' directories are made durable once, at the end.
  DirectoryFlushes directories;
  ShowBanner(console);
  ShowProgress(console, kStepConfiguration);
  Settings settings;
  ReadSwitches(command_tail, settings);
  if (context.programDir.empty())
    Fatal(kIllegalFunctionCall, "program directory");
  ConfigurationWarnings warnings;
  try {
    ReadConfiguration(context.programDir, settings, &warnings);
  } catch (const FatalError& error) {
    // Most often the installed program started through PATH.
    if (error.message() == kFileNotFound)
      console.Error(NoConfigurationWarning(context.programDir));
    throw;
  }
  for (const std::string& line : warnings.blankValues) console.Error(line);
  // Without USERS every call is lost, unless the run counts none and
  // writes no graph anyway.
  if (settings.usersDir.empty() &&
      !(settings.skipProcessing && settings.noGraphs)) {
    console.Error(warnings.noUsers);
  }
  // The web pages the steps write are linked from index.html, written once
  // after the last step.
  WebPages pages;
  try {
    pages.Add(StatisticsAndGraphs(settings, context));
    const RunPlan plan = PlanOf(settings);
    // LASTCALL.BBS is read once for the three steps that use it (in pieces
    // by each of them when it is large).
    LastCallsOfRun lastcalls(settings, console);
    if (plan.frontDoor) FrontDoorStep(settings, context, lastcalls);
    // With a WEBPATH line, empty or not, the two list steps stay apart: each
    // shows its progress line and looks at its own settings before WEBPATH.
    if (plan.todaysCallers && plan.yesterdaysCallers &&
        !settings.webPathGiven) {
      CallersListsStep(settings, context, lastcalls);
    } else {
      // Each list's page links the pages written before it and
      // yesterday's to come.
      if (plan.todaysCallers) {
        WebPages linked =
            CallersListPages(settings, false, plan.yesterdaysCallers);
        linked.Add(pages);
        pages.Add(CallersListStep(settings, context, ListKind::kToday,
                                  lastcalls, linked));
      }
      if (plan.yesterdaysCallers) {
        pages.Add(CallersListStep(settings, context, ListKind::kYesterday,
                                  lastcalls, pages));
      }
    }
  } catch (const FatalError&) {
    WriteWebIndexAfterFailure(WebSiteOf(settings, context), pages);
    throw;
  }
  if (pages.Any()) WriteWebIndex(WebSiteOf(settings, context), pages);
  directories.Finish();
  ShowFinished(console);
}

}  // namespace

int Run(std::string_view command_tail, const std::string& program_dir,
        Clock& clock, Console& console) {
  // The long options match in any case, as the switches do: a sysop who
  // types --CHECK gets the dry run, not a real one.
  for (const std::string& word : CommandWords(command_tail)) {
    const std::string upper = UpperCase(word);
    if (word == "/?" || word == "-?" || word == "-h" || upper == "--HELP") {
      console.Write(UsageText());
      return 0;
    }
    if (upper == "--VERSION") {
      console.Write("kestrel " KESTREL_VERSION "\n");
      return 0;
    }
  }
  RunContext context{console, clock, program_dir};
  for (const std::string& word : CommandWords(command_tail)) {
    if (UpperCase(word) == "--CHECK") return CheckSetUp(command_tail, context);
  }
  try {
    Steps(command_tail, context);
    return 0;
  } catch (const FatalError& error) {
    console.Error(error.Line());
    if (console.interactive()) {
      console.Write("Hit any key to return to system\n");
      console.WaitForKey();
    }
    return 1;
  }
}

}  // namespace kestrel
