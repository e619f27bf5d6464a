// The ANSI calls-per-day (ANSCALL) and messages-per-day (ANSMESS) graphs:
// 23 lines, the last without a line end. Line 1 clears the screen and
// holds the coloured header, lines 2-21 the rows 20 down to 1 (label,
// "│", 35 cells), line 22 the bottom axis, line 23 the footer.
#ifndef KESTREL_GRAPHS_ANSI_GRAPH_H_
#define KESTREL_GRAPHS_ANSI_GRAPH_H_

#include <string>

#include "graphs/colour.h"
#include "graphs/graph_model.h"

namespace kestrel {

// Where the 35 day columns stand on the screen (columns and rows counted
// from 0): after the label and "│", below the header.
inline constexpr int kAnsiGraphFirstCellColumn = 4;
inline constexpr int kAnsiGraphTopRow = 1;

// The bytes of one measure's ANSI graph, coloured by `sequences`.
std::string AnsiGraphBytes(GraphMeasure measure, const GraphModel& model,
                           const GraphSequences& sequences);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_ANSI_GRAPH_H_
