// The figures the four graphs share, worked out once a graph step: which
// day records are shown, the scale step of each measure, the height of
// each day's bar, the goal line and the dates of the headers and
// footers.
// graphs/graph_rows.h draws the rows from them.
#ifndef KESTREL_GRAPHS_GRAPH_MODEL_H_
#define KESTREL_GRAPHS_GRAPH_MODEL_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/settings.h"
#include "records/dayrecord.h"
#include "textio/recordfile.h"

namespace kestrel {

// A graph has 35 day columns, column c showing day record 36 - c (column 1
// is record 35, column 35 the newest, record 1), and 20 rows, 1 at the
// bottom, written top first.
inline constexpr int kGraphColumns = 35;
inline constexpr int kGraphRows = 20;

enum class GraphMeasure { kCalls, kMessages };

// The counts of one day as the graphs read them from a day record of
// kestrel.dat (stats/dayrecord.h gives the layout).
struct GraphDay {
  int16_t messages = 0;
  int16_t calls = 0;
  int32_t dayNumber = 0;  // 0 in an empty record
};

// Index 0 is column 1 (record 35), index 34 column 35 (record 1).
using GraphDays = std::array<GraphDay, kGraphColumns>;

// Reads records 35 down to 1 of the day history (records 36 and on are not
// shown). Records the file does not hold read as zeros.
GraphDays ReadGraphDays(const RecordFile& history);
// The same days from records 1 to 35 of a history in memory.
GraphDays GraphDaysOf(const DayHistory& history);

// One measure's graph.
struct MeasureGraph {
  int maximum = 0;    // the largest count of records 1-35, never below 0
  int scaleStep = 1;  // what one row stands for
  std::array<int, kGraphColumns> barHeight{};  // rows 0-19; index 0 = column 1
};

// floor(maximum / 20) + 1 with no upper bound, so the maximum is always
// below 20 steps and no bar is taller than 19 rows.
int ScaleStepOf(int maximum);

// Maximum, scale step and bar heights (floor(count / step), 0 for a count
// of 0 or below) of the counts of columns 1 to 35.
MeasureGraph MeasureGraphOf(const std::array<int, kGraphColumns>& counts);

// The goal line of a measure, built by each writer as it starts its file.
struct GoalLine {
  int row = 0;        // 1-20, or 0 when floor(goal / step) is outside them
  std::string label;  // " {Goal: " + the goal's number text + "}"
  int halfWidth = 0;  // floor(label length / 2): the columns the label takes
};

GoalLine GoalLineOf(float goal, int scale_step);

// The date texts of a system date text "mm-dd-yyyy": the range end is its
// month and day ("03-07"); the range start the month and day of the date
// 35 days earlier without leading zeros ("1-31").
std::string RangeEndOf(std::string_view date_text);
std::string RangeStartOf(std::string_view date_text);

// Everything the writers draw, for both measures.
struct GraphModel {
  GraphDays days;  // the columns' day records
  MeasureGraph calls;
  MeasureGraph messages;
  float callGoal = 0;  // CALLGOAL
  float messGoal = 0;  // MESSGOAL
  GoalLine callGoalLine;
  GoalLine messGoalLine;
  std::string rangeStart;
  std::string rangeEnd;
  std::string footerDate;  // the date text in full, "mm-dd-yyyy"
};

// The model of both measures of `days`, with the goals and the dates of
// the system date text `date_text`.
GraphModel BuildGraphModel(const GraphDays& days, std::string_view date_text,
                           float call_goal, float mess_goal);

const MeasureGraph& GraphOf(const GraphModel& model, GraphMeasure measure);
const GoalLine& GoalLineOf(const GraphModel& model, GraphMeasure measure);
float GoalOf(const GraphModel& model, GraphMeasure measure);
float GraphGoalOf(const Settings& settings, GraphMeasure measure);

// A graph path setting of "NONE" in any letter case skips that file.
bool IsNoneGraphPath(std::string_view path);

}  // namespace kestrel

#endif  // KESTREL_GRAPHS_GRAPH_MODEL_H_
