/*
 * Runs the graph step from settings to finished files. The plan lists the settings and files
 * involved, and GraphStep has its required settings checked before it opens anything. The days
 * then come from the history handed over or from the file, and one model and one set of colour
 * sequences serve both measures. WriteMeasure writes the calls first and the messages second, and
 * the shared page set carries the pages written from the first call to the second so that they can
 * be linked.
 */
#include "graphs/graph_step.h"

#include <string>
#include <string_view>

#include "base/console.h"
#include "graphs/ansi_graph.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"
#include "graphs/plain_graph.h"
#include "records/dayrecord.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "textio/textfile.h"
#include "web/web_files.h"

namespace kestrel {

std::vector<PathSetting> GraphPathSettings(const Settings& settings) {
  std::vector<PathSetting> paths;
  for (PathSetting path : {PathSetting{"ANSCALL", settings.ansCallFile},
                           PathSetting{"ASCCALL", settings.ascCallFile},
                           PathSetting{"ANSMESS", settings.ansMessFile},
                           PathSetting{"ASCMESS", settings.ascMessFile}}) {
    // The loop variable is a copy of the list's constant element, so its value can be moved out.
    if (!IsNoneGraphPath(path.value)) paths.push_back(std::move(path));
  }
  return paths;
}

StepPlan GraphPlan(const Settings& settings, const std::string& program_dir,
                   bool history_in_hand) {
  StepPlan plan;
  plan.step = Step::kGraphs;
  plan.reads = {"ANSCALL",  "ASCCALL",  "ANSMESS", "ASCMESS",
                "CALLGOAL", "MESSGOAL", "GRAPH",   "BORDER",
                "NUMBER",   "GOAL",     "WEBPATH", "BOARDNAME"};
  plan.required = GraphPathSettings(settings);
  // An empty WEBPATH is an error only when the setting was given; without it the step simply makes
  // no web pages.
  if (settings.webPathGiven)
    plan.required.push_back({"WEBPATH", settings.webPath});
  // With the history in hand the step never opens kestrel.dat, so the plan must not list it.
  if (!history_in_hand) {
    plan.files.push_back({"kestrel.dat",
                          JoinPath(program_dir, kDayHistoryFileName),
                          FileUse::kRead,
                          true,
                          PathFrom::kProgramDir,
                          {},
                          IfMissing::kCreated});
  }
  struct Measure {
    PathSetting ansi, plain;
    WebBulletin bulletin;
  };
  for (const Measure& measure : {Measure{{"ANSCALL", settings.ansCallFile},
                                         {"ASCCALL", settings.ascCallFile},
                                         WebBulletin::kCalls},
                                 Measure{{"ANSMESS", settings.ansMessFile},
                                         {"ASCMESS", settings.ascMessFile},
                                         WebBulletin::kMessages}}) {
    // The order of the entries follows the order in which WriteMeasure writes: ANSI graph, plain
    // graph, then the web files.
    for (const PathSetting& path : {measure.ansi, measure.plain}) {
      if (IsNoneGraphPath(path.value)) continue;
      plan.files.push_back({std::string(path.key), path.value,
                            FileUse::kReplace, false, PathFrom::kSetting,
                            path.key, IfMissing::kWritten});
    }
    // The web files depend on the ANSI graph alone. With ANSCALL set to NONE the calls get no
    // page, even if ASCCALL names a file.
    if (!IsNoneGraphPath(measure.ansi.value)) {
      for (PlannedFile& file : WebFilesOf(settings.webPathGiven,
                                          settings.webPath, measure.bulletin))
        plan.files.push_back(std::move(file));
    }
  }
  return plan;
}

namespace {

// The figures of one graph as its web page's data shows them.
WebGraph WebGraphOf(const GraphModel& model, GraphMeasure measure) {
  WebGraph graph;
  for (size_t c = 0; c < model.days.size(); ++c) {
    const GraphDay& day = model.days[c];
    // The values are matched by position, and the order differs from GraphDay, which holds
    // messages before calls. A swap would still compile.
    graph.days[c] = {day.dayNumber, day.calls, day.messages};
  }
  graph.goal = GoalOf(model, measure);
  graph.scaleStep = GraphOf(model, measure).scaleStep;
  // These tell where the cells stand within the ANSI screen, so they must change together with the
  // layout drawn by AnsiGraphBytes.
  graph.screenColumn = kAnsiGraphFirstCellColumn;
  graph.screenRow = kAnsiGraphTopRow;
  graph.screenRows = kGraphRows;
  return graph;
}

// One graph file, with its progress line, replaced whole by `bytes`. A
// path that cannot be created is a fatal error with the cause's message.
void WriteGraphFile(const std::string& path, std::string_view step_text,
                    std::string_view bytes, const RunContext& context) {
  // Shown before the file is opened, so if the path cannot be created the progress line already
  // names the graph concerned.
  ShowProgress(context.console, step_text);
  TextFile file(path, TextFile::Mode::kReplace);
  file.Print(bytes);
  file.Close();
}

// One measure: the ANSI graph, the plain graph, and with a web site the
// page and data of the ANSI graph just written. Each is drawn once.
void WriteMeasure(GraphMeasure measure, const Settings& settings,
                  const GraphModel& model, const GraphSequences& sequences,
                  const RunContext& context, const WebSite* site,
                  WebPages& pages) {
  const bool calls = measure == GraphMeasure::kCalls;
  const std::string& ansi_path =
      calls ? settings.ansCallFile : settings.ansMessFile;
  const std::string& plain_path =
      calls ? settings.ascCallFile : settings.ascMessFile;
  // Declared outside the block because the web page below is made from the same bytes as the file.
  // It stays empty when the ANSI path is NONE, and the function then returns before using it.
  std::string ansi;
  if (!IsNoneGraphPath(ansi_path)) {
    ansi = AnsiGraphBytes(measure, model, sequences);
    WriteGraphFile(ansi_path, calls ? kStepAnsiCalls : kStepAnsiMessages, ansi,
                   context);
  }
  if (!IsNoneGraphPath(plain_path)) {
    WriteGraphFile(plain_path, calls ? kStepAsciiCalls : kStepAsciiMessages,
                   PlainGraphBytes(measure, model), context);
  }
  if (site == nullptr || IsNoneGraphPath(ansi_path)) return;
  const WebGraph graph = WebGraphOf(model, measure);
  // The calls' page links the messages' page to come, the messages' page
  // the calls' page just written.
  WebSite measure_site = *site;
  // The messages' page does not exist yet at this point, so its link is set from the settings. It
  // is left out when ANSMESS is NONE, since no such page will follow.
  if (calls && !IsNoneGraphPath(settings.ansMessFile)) {
    measure_site.linked.Set(WebBulletin::kMessages);
  }
  // During the calls the set is still empty; during the messages it holds what the calls' pass
  // recorded.
  measure_site.linked.Add(pages);
  WriteBulletinWeb(measure_site,
                   calls ? WebBulletin::kCalls : WebBulletin::kMessages,
                   {&graph, nullptr}, ansi, pages);
}

}  // namespace

WebPages GraphStep(const Settings& settings, const RunContext& context,
                   const DayHistory* history, const WebPages& linked) {
  // Must stay ahead of the history read and the first graph, so that an empty path ends the run
  // with no file touched.
  RequireSettingsOf(
      GraphPlan(settings, context.programDir, history != nullptr));
  const bool web = WebPagesWanted(settings.webPathGiven, settings.webPath);
  GraphSequences sequences = BuildGraphSequences(settings);
  GraphDays days;
  if (history != nullptr) {
    days = GraphDaysOf(*history);
  } else {
    // Only read. The lock waits out another node's processing run, which
    // may be moving the records down one place as a new day comes in.
    RecordFile file = OpenDayHistory(context.programDir);
    file.Lock();
    days = ReadGraphDays(file);
    // The records are in memory by now, so the history is closed before the slower work of drawing
    // and writing begins.
    file.Close();
  }
  const GraphModel model = BuildGraphModel(
      days, context.moment.dateText, settings.callGoal, settings.messGoal);
  WebSite site;
  if (web) {
    site = {settings.webPath, settings.boardName, context.moment, linked};
  }
  // A null pointer tells WriteMeasure to skip the web part. The site is a local of this function
  // and outlives both calls.
  const WebSite* web_site = web ? &site : nullptr;
  WebPages pages;
  // The calls must come first: their page links ahead to the messages' page, whose own link back
  // relies on the calls' entry in the page set.
  WriteMeasure(GraphMeasure::kCalls, settings, model, sequences, context,
               web_site, pages);
  WriteMeasure(GraphMeasure::kMessages, settings, model, sequences, context,
               web_site, pages);
  return pages;
}

}  // namespace kestrel
