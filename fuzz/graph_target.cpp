// The graph model and the four graph files from kestrel.dat bytes. The
// input is cut at "~|~": CALLGOAL and MESSGOAL texts, the system date
// "mm-dd-yyyy", the GRAPH, BORDER, NUMBER and GOAL colour texts (each
// "foreground,background"), and the rest is kestrel.dat.
#include <algorithm>
#include <string>
#include <vector>

#include "base/settings.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "graphs/ansi_graph.h"
#include "graphs/colour.h"
#include "graphs/graph_model.h"
#include "graphs/graph_rows.h"
#include "graphs/plain_graph.h"
#include "support/test_support.h"
#include "textio/recordfile.h"
#include "textio/text.h"

namespace kestrel::fuzz {

// Takes one input from raw bytes to finished bulletins: the leading pieces fill the settings and
// the clock, the rest is written to disk as kestrel.dat and read back as day records, and the
// model built from them is checked before the four files are rendered from it. The files are then
// read back and checked for their line shape.
int GraphModelTarget(const uint8_t* data, size_t size) {
  // Missing pieces are filled in at the front, so the last piece stays the history: an input
  // without a separator becomes pieces[7] behind seven empty texts.
  std::vector<std::string> pieces =
      SplitPieces(BytesOf(data, size), kRunSeparator);
  while (pieces.size() < 8) pieces.insert(pieces.begin(), std::string());
  Settings settings;
  settings.callGoal = static_cast<float>(NumericValue(pieces[0]));
  settings.messGoal = static_cast<float>(NumericValue(pieces[1]));
  std::string date, time;
  ClockOf(pieces[2] + " 12:00:00", date, time);
  ColourPair* colours[] = {&settings.graphColour, &settings.borderColour,
                           &settings.numberColour, &settings.goalColour};
  for (size_t i = 0; i < 4; ++i) {
    const std::string& pair = pieces[3 + i];
    size_t comma = pair.find(',');
    // Without a comma, substr takes the whole text as the foreground and the background keeps its
    // default.
    colours[i]->foreground =
        static_cast<float>(NumericValue(pair.substr(0, comma)));
    if (comma != std::string::npos) {
      colours[i]->background =
          static_cast<float>(NumericValue(pair.substr(comma + 1)));
    }
  }
  std::string history;
  // The history bytes may themselves contain the separator, so later pieces are joined again with
  // it; nine pieces give pieces[7], "~|~", pieces[8].
  for (size_t i = 7; i < pieces.size(); ++i) {
    if (i > 7) history += kRunSeparator;
    history += pieces[i];
  }

  std::string dir = FreshRunDirectory();
  test::WriteFile(dir + "kestrel.dat", history);
  RecordFile file(dir + "kestrel.dat", 8, RecordFile::Access::kReadWrite);
  GraphDays days = ReadGraphDays(file);
  file.Close();
  GraphModel model =
      BuildGraphModel(days, date, settings.callGoal, settings.messGoal);

  for (GraphMeasure measure : {GraphMeasure::kCalls, GraphMeasure::kMessages}) {
    const MeasureGraph& graph = GraphOf(model, measure);
    FuzzCheck(graph.maximum >= 0);
    FuzzCheck(graph.scaleStep >= 1);
    for (int c = 0; c < kGraphColumns; ++c) {
      int count = measure == GraphMeasure::kCalls
                      ? days[static_cast<size_t>(c)].calls
                      : days[static_cast<size_t>(c)].messages;
      FuzzCheck(count <= graph.maximum);
      int height = graph.barHeight[static_cast<size_t>(c)];
      FuzzCheck(height >= 0 && height <= 19);
      // A bar may not stand for more than its count: with a step of 3 and a count of 10, height 3
      // passes (9) and height 4 fails (12). A negative count allows only height 0.
      FuzzCheck(static_cast<long>(height) * graph.scaleStep <=
                std::max(count, 0));
    }
    const GoalLine& goal = GoalLineOf(model, measure);
    // Row 0 is accepted too, though the rows drawn below start at 1.
    FuzzCheck(goal.row >= 0 && goal.row <= kGraphRows);
    for (int row = 1; row <= kGraphRows; ++row) {
      FuzzCheck(GraphRowCells(graph, goal, row).size() == 70);
    }
  }

  settings.ansCallFile = dir + "calls.ans";
  settings.ascCallFile = dir + "calls.asc";
  settings.ansMessFile = dir + "mess.ans";
  settings.ascMessFile = dir + "mess.asc";
  // The colours parsed above reach only the ANSI files, through these sequences; the plain
  // renderer takes no settings.
  GraphSequences sequences = BuildGraphSequences(settings);
  for (GraphMeasure measure : {GraphMeasure::kCalls, GraphMeasure::kMessages}) {
    const bool calls = measure == GraphMeasure::kCalls;
    test::WriteFile(calls ? settings.ansCallFile : settings.ansMessFile,
                    AnsiGraphBytes(measure, model, sequences));
    test::WriteFile(calls ? settings.ascCallFile : settings.ascMessFile,
                    PlainGraphBytes(measure, model));
  }
  // 23 lines, the last without a line end.
  for (const char* name : {"calls.ans", "mess.ans"}) {
    CheckBulletin(test::ReadFile(dir + name), false, 22);
  }
  for (const char* name : {"calls.asc", "mess.asc"}) {
    CheckBulletin(test::ReadFile(dir + name), true, 22);
  }
  return 0;
}

}  // namespace kestrel::fuzz
