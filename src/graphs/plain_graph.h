// The plain calls-per-day (ASCCALL) and messages-per-day (ASCMESS) graphs:
// the visible text of the ANSI graphs without any byte 27, except that the
// calls header has eight blanks between the name and the title. 23 lines,
// the last without a line end.
#ifndef KESTREL_GRAPHS_PLAIN_GRAPH_H_
#define KESTREL_GRAPHS_PLAIN_GRAPH_H_

#include "graphs/graph_model.h"
#include "base/context.h"
#include "base/settings.h"

namespace kestrel {

// Skipped silently when the measure's path setting is "NONE" in any case;
// otherwise shows its progress line and writes the file. A path that
// cannot be created is a fatal error with the cause's message.
void WritePlainGraph(GraphMeasure measure, const Settings& settings,
                     const GraphModel& model, const RunContext& context);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_PLAIN_GRAPH_H_
