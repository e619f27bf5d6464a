#include "graphs/graph_step.h"

#include <string>

#include "graphs/ansi_graph.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"
#include "graphs/plain_graph.h"
#include "records/dayrecord.h"
#include "textio/path.h"
#include "textio/recordfile.h"
#include "web/web_files.h"

namespace kestrel {

std::vector<PathSetting> GraphPathSettings(const Settings& settings) {
  std::vector<PathSetting> paths;
  for (PathSetting path : {PathSetting{"ANSCALL", settings.ansCallFile},
                           PathSetting{"ASCCALL", settings.ascCallFile},
                           PathSetting{"ANSMESS", settings.ansMessFile},
                           PathSetting{"ASCMESS", settings.ascMessFile}}) {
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
  if (settings.webPathGiven)
    plan.required.push_back({"WEBPATH", settings.webPath});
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
    for (const PathSetting& path : {measure.ansi, measure.plain}) {
      if (IsNoneGraphPath(path.value)) continue;
      plan.files.push_back({std::string(path.key), path.value,
                            FileUse::kReplace, false, PathFrom::kSetting,
                            path.key, IfMissing::kWritten});
    }
    if (!IsNoneGraphPath(measure.ansi.value)) {
      for (PlannedFile& file : WebFilesOf(settings, measure.bulletin))
        plan.files.push_back(std::move(file));
    }
  }
  return plan;
}

namespace {

// The figures of one graph as its web page's data shows them.
WebGraph WebGraphOf(const GraphDays& days, const GraphModel& model,
                    GraphMeasure measure, const Settings& settings) {
  WebGraph graph;
  for (size_t c = 0; c < days.size(); ++c) {
    graph.days[c] = {days[c].dayNumber, days[c].calls, days[c].messages};
  }
  graph.goal = GraphGoalOf(settings, measure);
  graph.scaleStep = GraphOf(model, measure).scaleStep;
  return graph;
}

// One measure: the ANSI graph, the plain graph, and with WEBPATH the page
// of the ANSI graph just written with the plain graph as its text.
// Gives whether it wrote a page.
bool WriteMeasure(GraphMeasure measure, const Settings& settings,
                  const GraphModel& model, const GraphDays& days,
                  const GraphSequences& sequences, const RunContext& context,
                  bool web) {
  std::string ansi =
      WriteAnsiGraph(measure, settings, model, sequences, context);
  std::string plain = WritePlainGraph(measure, settings, model, context);
  if (!web || ansi.empty()) return false;
  if (plain.empty()) {
    plain = PlainGraphBytes(measure, settings, model, context.moment.dateText);
  }
  WriteGraphWeb(measure == GraphMeasure::kCalls ? WebBulletin::kCalls
                                                : WebBulletin::kMessages,
                WebGraphOf(days, model, measure, settings), ansi, plain,
                settings, context);
  return true;
}

}  // namespace

WebPages GraphStep(const Settings& settings, const RunContext& context,
                   const DayHistory* history) {
  RequireSettingsOf(
      GraphPlan(settings, context.programDir, history != nullptr));
  const bool web = WebPagesWanted(settings);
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
    file.Close();
  }
  GraphModel model = BuildGraphModel(days, context.moment.dateText);
  WebPages pages;
  if (WriteMeasure(GraphMeasure::kCalls, settings, model, days, sequences,
                   context, web)) {
    pages.Set(WebBulletin::kCalls);
  }
  if (WriteMeasure(GraphMeasure::kMessages, settings, model, days, sequences,
                   context, web)) {
    pages.Set(WebBulletin::kMessages);
  }
  return pages;
}

}  // namespace kestrel
