#include "graphs/plain_graph.h"

#include <string>

#include "base/console.h"
#include "textio/textfile.h"

namespace kestrel {

std::string PlainGraphBytes(GraphMeasure measure, const Settings& settings,
                            const GraphModel& model,
                            std::string_view date_text) {
  bool calls = measure == GraphMeasure::kCalls;
  const MeasureGraph& graph = GraphOf(model, measure);
  GoalLine goal = GoalLineOf(GraphGoalOf(settings, measure), graph.scaleStep);
  std::string bytes;
  bytes.reserve(2048);
  bytes += calls ? "   Kestrel        Calls-Per-Day for "
                 : "   Kestrel     Messages-Per-Day for ";
  bytes += model.rangeStart;
  bytes += " through ";
  bytes += model.rangeEnd;
  bytes.append(calls ? 7 : 5, ' ');
  bytes += kCreditText;
  bytes += kLineEnd;
  for (int row = kGraphRows; row >= 1; --row) {
    AppendGraphRowLabel(bytes, row, graph.scaleStep);
    bytes += '\xB3';
    AppendGraphRowCells(bytes, graph, goal, row);
    bytes += kLineEnd;
  }
  AppendGraphAxisLine(bytes);
  bytes += kLineEnd;
  AppendGraphFooterLine(bytes, date_text);
  return bytes;
}

std::string WritePlainGraph(GraphMeasure measure, const Settings& settings,
                            const GraphModel& model,
                            const RunContext& context) {
  bool calls = measure == GraphMeasure::kCalls;
  const std::string& path = calls ? settings.ascCallFile : settings.ascMessFile;
  if (IsNoneGraphPath(path)) return {};
  ShowProgress(context.console, calls ? kStepAsciiCalls : kStepAsciiMessages);
  TextFile file(path, TextFile::Mode::kReplace);
  std::string bytes =
      PlainGraphBytes(measure, settings, model, context.moment.dateText);
  file.Print(bytes);
  file.Close();
  return bytes;
}

}  // namespace kestrel
