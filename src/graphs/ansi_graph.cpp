#include "graphs/ansi_graph.h"

#include <string>

#include "base/console.h"
#include "textio/textfile.h"

namespace kestrel {

namespace {

// The fixed sequences of the ANSI graphs.
constexpr char kClearScreen[] = "\x1b[2J";
constexpr char kNameColour[] = "\x1b[0;1;37m";          // bright white
constexpr char kTitleColour[] = "\x1b[1;33m";           // bright yellow
constexpr char kCreditColour[] = "\x1b[0;1;30;40m";     // dark grey on black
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
  const MeasureGraph& graph = GraphOf(model, measure);
  GoalLine goal = GoalLineOf(GraphGoalOf(settings, measure), graph.scaleStep);
  std::string bytes;
  bytes.reserve(4096);
  bytes += kClearScreen;
  bytes += kNameColour;
  bytes += "   Kestrel  ";
  bytes += kTitleColour;
  bytes += calls ? "   Calls-Per-Day for " : "   Messages-Per-Day for ";
  bytes += model.rangeStart;
  bytes += " through ";
  bytes += model.rangeEnd;
  bytes += kCreditColour;
  bytes.append(calls ? 7 : 5, ' ');
  bytes += kCreditText;
  bytes += kLineEnd;
  for (int row = kGraphRows; row >= 1; --row) {
    bool goal_row = row == goal.row;
    bytes += goal_row ? std::string_view(kGoalLabelColour) : sequences.number;
    AppendGraphRowLabel(bytes, row, graph.scaleStep);
    bytes += sequences.border;
    bytes += '\xB3';
    bytes += goal_row ? sequences.goal : sequences.graph;
    AppendGraphRowCells(bytes, graph, goal, row);
    bytes += kLineEnd;
  }
  bytes += sequences.border;
  AppendGraphAxisLine(bytes);
  bytes += kLineEnd;
  bytes += sequences.number;
  AppendGraphFooterLine(bytes, context.moment.dateText);
  output.Print(bytes);
  output.Close();
  return bytes;
}

}  // namespace kestrel
