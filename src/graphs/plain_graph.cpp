/*
 * Builds one measure's graph as a single string, header first, with helpers appending the row
 * labels, cells, axis and footer.
 */
#include "graphs/plain_graph.h"

#include "graphs/graph_rows.h"
#include "textio/textfile.h"

namespace kestrel {

std::string PlainGraphBytes(GraphMeasure measure, const GraphModel& model) {
  bool calls = measure == GraphMeasure::kCalls;
  const MeasureGraph& graph = GraphOf(model, measure);
  const GoalLine& goal = GoalLineOf(model, measure);
  std::string bytes;
  bytes.reserve(2048);
  bytes += calls ? "   Kestrel        Calls-Per-Day for "
                 : "   Kestrel     Messages-Per-Day for ";
  bytes += model.rangeStart;
  bytes += " through ";
  bytes += model.rangeEnd;
  // Both titles take 36 characters, so with equal dates the calls credit starts two columns
  // further right.
  bytes.append(calls ? 7 : 5, ' ');
  bytes += kCreditText;
  bytes += kLineEnd;
  // Text is written downward, so the highest row comes first and row 1 lands on the axis.
  for (int row = kGraphRows; row >= 1; --row) {
    AppendGraphRowLabel(bytes, row, graph.scaleStep);
    bytes += '\xB3';
    AppendGraphRowCells(bytes, graph, goal, row);
    bytes += kLineEnd;
  }
  AppendGraphAxisLine(bytes);
  bytes += kLineEnd;
  AppendGraphFooterLine(bytes, model.footerDate);
  return bytes;
}

}  // namespace kestrel
