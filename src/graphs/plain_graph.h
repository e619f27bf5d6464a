// The plain calls-per-day (ASCCALL) and messages-per-day (ASCMESS) graphs:
// the visible text of the ANSI graphs without any byte 27, except that the
// calls header has eight blanks between the name and the title. 23 lines,
// the last without a line end.
#ifndef KESTREL_GRAPHS_PLAIN_GRAPH_H_
#define KESTREL_GRAPHS_PLAIN_GRAPH_H_

#include <string>

#include "graphs/graph_model.h"

namespace kestrel {

// The bytes of one measure's plain graph.
std::string PlainGraphBytes(GraphMeasure measure, const GraphModel& model);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_PLAIN_GRAPH_H_
