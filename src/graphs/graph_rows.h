// The visible texts of the graphs, drawn from the graph model: the cells
// of a row, the row labels, the axis and the footer, and the credit that
// ends every header. The ANSI and the plain writers share them.
#ifndef KESTREL_GRAPHS_GRAPH_ROWS_H_
#define KESTREL_GRAPHS_GRAPH_ROWS_H_

#include <string>
#include <string_view>

#include "graphs/graph_model.h"

namespace kestrel {

// Ends the header line of all four files; exactly 19 characters.
inline constexpr char kCreditText[] = "Kestrel Bar Grapher";
static_assert(sizeof kCreditText - 1 == 19);

// The two cell texts that are not blanks or goal label pieces.
inline constexpr char kBarCell[] = "\xDB\xDD";  // full block, left half block
inline constexpr char kGoalCell[] = "--";

// The two characters of the cell at row r (1-20), column c (1-35), first
// rule that applies: on the goal row, columns 2 to 1 + half-width spell the
// label from its second character on (a blank completes a last half cell);
// a filled cell "█▌"; the rest of the goal row "--"; otherwise two blanks.
std::string GraphCell(const MeasureGraph& graph, const GoalLine& goal, int row,
                      int column);
// The 35 cells of a row, 70 characters.
std::string GraphRowCells(const MeasureGraph& graph, const GoalLine& goal,
                          int row);
// The same cells appended to `out`.
void AppendGraphRowCells(std::string& out, const MeasureGraph& graph,
                         const GoalLine& goal, int row);

// The row label: row * step through "###" ("%" and the digits when wider).
std::string GraphRowLabel(int row, int scale_step);
void AppendGraphRowLabel(std::string& out, int row, int scale_step);
// The axis line: 3 blanks, "└" and 74 times "─".
std::string GraphAxisLine();
// The footer: 48 blanks, "Bargraph for ", the date text and " ─┘".
std::string GraphFooterLine(std::string_view date_text);
void AppendGraphAxisLine(std::string& out);
void AppendGraphFooterLine(std::string& out, std::string_view date_text);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_GRAPH_ROWS_H_
