#include "run/run.h"

#include "callers/list_step.h"
#include "frontdoor/frontdoor_step.h"
#include "graphs/graph_step.h"
#include "run/command_line.h"
#include "run/config.h"
#include "run/settings.h"
#include "stats/processing.h"
#include "stats/snapshot.h"
#include "textio/fatal.h"

namespace kestrel {

std::string UsageText() {
  return "Kestrel " KESTREL_VERSION
         " - call and message statistics, graphs and callers lists\n"
         "for RemoteAccess and FrontDoor.\n"
         "\n"
         "Usage: kestrel [switches]\n"
         "  /N<node>  the node this run is for (default 1)\n"
         "  /T        store the on-line caller's snapshot (during the call)\n"
         "  /L        log the processed call to kestrel.log\n"
         "  /B        skip snapshot and processing; still write the graphs\n"
         "  /NOBULL   write no graphs\n"
         "  /F        pass the last caller to FrontDoor\n"
         "  /CT       write today's callers lists\n"
         "  /CY       write yesterday's callers lists\n"
         "Without /T or /B a run processes the last call of its node.\n"
         "\n"
         "kestrel.cfg, kestrel.tmp, kestrel.dat and kestrel.log live in the\n"
         "program directory, the directory kestrel was started from (a\n"
         "symlink to kestrel in a BBS directory makes that directory it).\n"
         "EXITINFO.BBS is read from the current directory.\n"
         "\n"
         "  --help, /?   this summary     --version   the version\n";
}

namespace {

// The statistics step the switches select, then the graph step unless a
// snapshot run, an empty kestrel.tmp or /NOBULL rules it out.
void StatisticsAndGraphs(Settings& settings, RunContext& context) {
  if (settings.usersDir.empty()) {
    ShowNoUsersError(context.console);
    return;
  }
  if (!settings.skipProcessing) {
    if (settings.nodeNumber < 1) settings.nodeNumber = 1;
    if (settings.snapshotRun) {
      SnapshotRun(settings, context);
      return;  // a snapshot run writes no graphs
    }
    if (!ProcessingRun(settings, context)) return;  // kestrel.tmp was empty
  }
  if (!settings.noGraphs) GraphStep(settings, context);
}

void Steps(std::string_view command_tail, RunContext& context) {
  Console& console = context.console;
  ShowBanner(console);
  ShowProgress(console, kStepConfiguration);
  Settings settings;
  ReadSwitches(command_tail, settings);
  if (context.programDir.empty()) Fatal(kIllegalFunctionCall, "program directory");
  ReadConfiguration(context.programDir, settings);
  StatisticsAndGraphs(settings, context);
  if (settings.frontDoor) {
    ShowProgress(console, kStepFrontDoor);
    FrontDoorStep(settings, context);
  }
  if (settings.todaysCallers) {
    ShowProgress(console, kStepTodaysCallers);
    CallersListStep(settings, context, ListKind::kToday);
  }
  if (settings.yesterdaysCallers) {
    ShowProgress(console, kStepYesterdaysCallers);
    CallersListStep(settings, context, ListKind::kYesterday);
  }
  ShowFinished(console);
}

}  // namespace

int Run(std::string_view command_tail, const std::string& program_dir,
        Clock& clock, Console& console) {
  for (const std::string& word : CommandWords(command_tail)) {
    if (word == "/?" || word == "-?" || word == "-h" || word == "--help") {
      console.Write(UsageText());
      return 0;
    }
    if (word == "--version") {
      console.Write("kestrel " KESTREL_VERSION "\n");
      return 0;
    }
  }
  RunContext context{console, clock, program_dir};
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
