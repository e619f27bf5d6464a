/*
 * Builds one measure's ANSI graph in memory as a single string, from the top line down; writing it
 * to disk is left to the caller. The figures come from the model and the visible row texts from
 * the shared row functions. The header and the goal row's label have fixed colours, and the rest
 * takes the configured sequences.
 */
#include "graphs/ansi_graph.h"

#include <string_view>

#include "graphs/graph_rows.h"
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

std::string AnsiGraphBytes(GraphMeasure measure, const GraphModel& model,
                           const GraphSequences& sequences) {
  bool calls = measure == GraphMeasure::kCalls;
  const MeasureGraph& graph = GraphOf(model, measure);
  const GoalLine& goal = GoalLineOf(model, measure);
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
  // With the longest range start, such as "12-31", the visible header is 78 characters for calls
  // and 79 for messages, so it stays within 80 columns.
  bytes.append(calls ? 7 : 5, ' ');
  bytes += kCreditText;
  bytes += kLineEnd;
  for (int row = kGraphRows; row >= 1; --row) {
    // A goal row of 0 matches no row here, so an off-scale goal leaves no line.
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
  AppendGraphFooterLine(bytes, model.footerDate);
  return bytes;
}

}  // namespace kestrel
