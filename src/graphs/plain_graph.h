// The plain calls-per-day (ASCCALL) and messages-per-day (ASCMESS) graphs:
// the visible text of the ANSI graphs without any byte 27, except that the
// calls header has eight blanks between the name and the title. 23 lines,
// the last without a line end.
#ifndef KESTREL_GRAPHS_PLAIN_GRAPH_H_
#define KESTREL_GRAPHS_PLAIN_GRAPH_H_

#include <string>
#include <string_view>

#include "base/context.h"
#include "base/settings.h"
#include "graphs/graph_model.h"

namespace kestrel {

// Skipped silently when the measure's path setting is "NONE" in any case
// (and gives the empty text); otherwise shows its progress line, writes the
// file and gives the bytes written. A path that cannot be created is a
// fatal error with the cause's message.
std::string WritePlainGraph(GraphMeasure measure, const Settings& settings,
                            const GraphModel& model, const RunContext& context);

// The bytes of the plain graph, its footer dated `date_text`.
std::string PlainGraphBytes(GraphMeasure measure, const Settings& settings,
                            const GraphModel& model,
                            std::string_view date_text);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_PLAIN_GRAPH_H_
