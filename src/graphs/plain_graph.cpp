#include "graphs/plain_graph.h"

#include <string>

#include "base/console.h"
#include "textio/textfile.h"

namespace kestrel {

void WritePlainGraph(GraphMeasure measure, const Settings& settings,
                     const GraphModel& model, const RunContext& context) {
  bool calls = measure == GraphMeasure::kCalls;
  const std::string& path = calls ? settings.ascCallFile : settings.ascMessFile;
  if (IsNoneGraphPath(path)) return;
  ShowProgress(context.console, calls ? kStepAsciiCalls : kStepAsciiMessages);
  TextFile file(path, TextFile::Mode::kReplace);
  const MeasureGraph& graph = GraphOf(model, measure);
  GoalLine goal = GoalLineOf(GraphGoalOf(settings, measure), graph.scaleStep);

  file.PrintLine(std::string(calls ? "   Kestrel        Calls-Per-Day for "
                                   : "   Kestrel     Messages-Per-Day for ") +
                 model.rangeStart + " through " + model.rangeEnd +
                 std::string(calls ? 7 : 5, ' ') + kCreditText);
  for (int row = kGraphRows; row >= 1; --row) {
    file.PrintLine(GraphRowLabel(row, graph.scaleStep) + "\xB3" +
                   GraphRowCells(graph, goal, row));
  }
  file.PrintLine(GraphAxisLine());
  file.Print(GraphFooterLine(context.clock.DateText()));
  file.Close();
}

}  // namespace kestrel
