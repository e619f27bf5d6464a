#include "graphs/plain_graph.h"

#include <string>

#include "base/console.h"
#include "textio/textfile.h"

namespace kestrel {

std::string PlainGraphBytes(GraphMeasure measure, const Settings& settings,
                            const GraphModel& model, std::string_view date_text) {
  bool calls = measure == GraphMeasure::kCalls;
  std::string bytes;
  TextFile file(bytes);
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
  file.Print(GraphFooterLine(date_text));
  file.Close();
  return bytes;
}

std::string WritePlainGraph(GraphMeasure measure, const Settings& settings,
                            const GraphModel& model, const RunContext& context) {
  bool calls = measure == GraphMeasure::kCalls;
  const std::string& path = calls ? settings.ascCallFile : settings.ascMessFile;
  if (IsNoneGraphPath(path)) return {};
  ShowProgress(context.console, calls ? kStepAsciiCalls : kStepAsciiMessages);
  TextFile file(path, TextFile::Mode::kReplace);
  std::string bytes =
      PlainGraphBytes(measure, settings, model, context.clock.DateText());
  file.Print(bytes);
  file.Close();
  return bytes;
}

}  // namespace kestrel
