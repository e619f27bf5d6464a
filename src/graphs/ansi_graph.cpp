#include "graphs/ansi_graph.h"

#include <string>

#include "run/console.h"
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

void WriteAnsiGraph(Measure measure, const Settings& settings,
                    const GraphModel& model, const GraphSequences& sequences,
                    RunContext& context) {
  bool calls = measure == Measure::kCalls;
  const std::string& path = calls ? settings.ansCallFile : settings.ansMessFile;
  if (IsNoneSetting(path)) return;
  ShowProgress(context.console, calls ? kStepAnsiCalls : kStepAnsiMessages);
  TextFile file(path, TextFile::Mode::kOutput);
  const MeasureGraph& graph = GraphOf(model, measure);
  GoalLine goal = GoalLineOf(GoalOf(settings, measure), graph.scaleStep);

  file.PrintLine(std::string(kClearScreen) + kNameColour + "   Kestrel  " +
                 kTitleColour +
                 (calls ? "   Calls-Per-Day for " : "   Messages-Per-Day for ") +
                 model.rangeStart + " through " + model.rangeEnd +
                 kCreditColour + std::string(calls ? 7 : 5, ' ') + kCreditText);
  for (int row = kGraphRows; row >= 1; --row) {
    bool goal_row = row == goal.row;
    file.PrintLine((goal_row ? kGoalLabelColour : sequences.number) +
                   RowLabel(row, graph.scaleStep) + sequences.border + "\xB3" +
                   (goal_row ? sequences.goal : sequences.graph) +
                   GraphRowCells(graph, goal, row));
  }
  file.PrintLine(sequences.border + AxisLine());
  file.Print(sequences.number + FooterLine(context.clock.DateText()));
  file.Close();
}

}  // namespace kestrel
