#include "graphs/ansi_graph.h"

#include <string>

#include "base/console.h"
#include "textio/textfile.h"

namespace kestrel {

namespace {

// The fixed sequences of the ANSI graphs.
constexpr char kClearScreen[] = "\x1b[2J";
constexpr char kNameColour[] = "\x1b[0;1;37m";     // bright white
constexpr char kTitleColour[] = "\x1b[1;33m";      // bright yellow
constexpr char kCreditColour[] = "\x1b[0;1;30;40m";  // dark grey on black
constexpr char kGoalLabelColour[] = "\x1b[0;1;37;40m";  // bright white on black

}  // namespace

std::string WriteAnsiGraph(GraphMeasure measure, const Settings& settings,
                           const GraphModel& model,
                           const GraphSequences& sequences,
                           const RunContext& context) {
  bool calls = measure == GraphMeasure::kCalls;
  const std::string& path = calls ? settings.ansCallFile : settings.ansMessFile;
  if (IsNoneGraphPath(path)) return {};
  ShowProgress(context.console, calls ? kStepAnsiCalls : kStepAnsiMessages);
  TextFile output(path, TextFile::Mode::kReplace);
  // The graph is made in memory (a few kilobytes) and then written, so
  // that the web page can show the very bytes of the file.
  std::string bytes;
  TextFile file(bytes);
  const MeasureGraph& graph = GraphOf(model, measure);
  GoalLine goal = GoalLineOf(GraphGoalOf(settings, measure), graph.scaleStep);

  file.PrintLine(std::string(kClearScreen) + kNameColour + "   Kestrel  " +
                 kTitleColour +
                 (calls ? "   Calls-Per-Day for " : "   Messages-Per-Day for ") +
                 model.rangeStart + " through " + model.rangeEnd +
                 kCreditColour + std::string(calls ? 7 : 5, ' ') + kCreditText);
  for (int row = kGraphRows; row >= 1; --row) {
    bool goal_row = row == goal.row;
    file.PrintLine((goal_row ? kGoalLabelColour : sequences.number) +
                   GraphRowLabel(row, graph.scaleStep) + sequences.border + "\xB3" +
                   (goal_row ? sequences.goal : sequences.graph) +
                   GraphRowCells(graph, goal, row));
  }
  file.PrintLine(sequences.border + GraphAxisLine());
  file.Print(sequences.number + GraphFooterLine(context.clock.DateText()));
  file.Close();
  output.Print(bytes);
  output.Close();
  return bytes;
}

}  // namespace kestrel
