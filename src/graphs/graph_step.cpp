#include "graphs/graph_step.h"

#include "graphs/ansi_graph.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"
#include "graphs/plain_graph.h"
#include "records/dayrecord.h"
#include "textio/recordfile.h"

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

void GraphStep(const Settings& settings, const RunContext& context) {
  RequirePathSettings(GraphPathSettings(settings));
  GraphSequences sequences = BuildGraphSequences(settings);
  GraphModel model;
  {
    // Only read. The lock waits out another node's processing run, which
    // may be moving the records down one place as a new day comes in.
    RecordFile history = OpenDayHistory(context.programDir);
    history.Lock();
    GraphDays days = ReadGraphDays(history);
    history.Close();
    model = BuildGraphModel(days, context.clock.DateText());
  }
  WriteAnsiGraph(GraphMeasure::kCalls, settings, model, sequences, context);
  WritePlainGraph(GraphMeasure::kCalls, settings, model, context);
  WriteAnsiGraph(GraphMeasure::kMessages, settings, model, sequences, context);
  WritePlainGraph(GraphMeasure::kMessages, settings, model, context);
}

}  // namespace kestrel
