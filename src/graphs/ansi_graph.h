// The ANSI calls-per-day (ANSCALL) and messages-per-day (ANSMESS) graphs:
// 23 lines, the last without a line end. Line 1 clears the screen and
// holds the coloured header, lines 2-21 the rows 20 down to 1 (label,
// "│", 35 cells), line 22 the bottom axis, line 23 the footer.
#ifndef KESTREL_GRAPHS_ANSI_GRAPH_H_
#define KESTREL_GRAPHS_ANSI_GRAPH_H_

#include "base/context.h"
#include "base/settings.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"

namespace kestrel {

// Skipped silently when the measure's path setting is "NONE" in any case
// (and gives the empty text); otherwise shows its progress line, writes the
// file and gives the bytes written. A path that cannot be created is a
// fatal error with the cause's message.
std::string WriteAnsiGraph(GraphMeasure measure, const Settings& settings,
                           const GraphModel& model,
                           const GraphSequences& sequences,
                           const RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_ANSI_GRAPH_H_
