/*
 * Turns 35 day records and the configured goals into the figures the graph writers draw. Days read
 * from the file and days already in memory pass through the same column reversal. BuildGraphModel
 * then splits them into calls and messages and scales each measure by its own maximum before
 * placing its goal line, because a goal's row depends on the scale step.
 */
#include "graphs/graph_model.h"

#include <cmath>

#include "base/daynumber.h"
#include "records/dayrecord.h"
#include "textio/text.h"

namespace kestrel {

GraphDays GraphDaysOf(const DayHistory& history) {
  // Column c shows record 36 - c.
  GraphDays days;
  for (int column = 1; column <= kGraphColumns; ++column) {
    // The history is newest first and the graph oldest first: column 1 takes index 34, column 35
    // index 0.
    const DayRecord& day = history[static_cast<size_t>(kGraphColumns - column)];
    days[column - 1] = {day.Messages, day.Calls, day.DayNumber};
  }
  return days;
}

GraphDays ReadGraphDays(const RecordFile& history) {
  // Records 1 to 35 in one read.
  std::array<uint8_t, kGraphColumns * kDayRecordSize> records;
  history.ReadAt(0, records.data(), records.size());
  DayHistory shown;
  for (size_t i = 0; i < kGraphColumns; ++i) {
    shown[i] = DecodeDayRecord(RecordAt<kDayRecordSize>(records, i));
  }
  return GraphDaysOf(shown);
}

// A maximum of 19 gives step 1 and a bar of 19 rows; 20 gives step 2 and a bar of 10.
int ScaleStepOf(int maximum) { return maximum / 20 + 1; }

MeasureGraph MeasureGraphOf(const std::array<int, kGraphColumns>& counts) {
  MeasureGraph graph;
  for (int count : counts) {
    if (count > graph.maximum) graph.maximum = count;
  }
  graph.scaleStep = ScaleStepOf(graph.maximum);
  for (size_t c = 0; c < counts.size(); ++c) {
    // With a maximum of 47 the step is 3: the count 47 fills 15 rows, while a count of 2 rounds
    // down to no bar.
    graph.barHeight[c] = counts[c] > 0 ? counts[c] / graph.scaleStep : 0;
  }
  return graph;
}

GoalLine GoalLineOf(float goal, int scale_step) {
  GoalLine line;
  // Exact for a float over a small whole number: the quotient cannot round
  // up onto a whole number in double precision.
  double row = std::floor(static_cast<double>(goal) / scale_step);
  // The range is tested on the double, before the cast, because converting a value too large for
  // int is undefined. A NaN fails both comparisons and also gives 0.
  line.row = row >= 1 && row <= kGraphRows ? static_cast<int>(row) : 0;
  line.label = " {Goal: " + Trim(SignedNumberText(goal)) + "}";
  // The leading blank counts here but is not drawn. A label of 11 characters gives 5 columns,
  // which hold exactly the 10 characters after the blank.
  line.halfWidth = static_cast<int>(line.label.size() / 2);
  return line;
}

std::string RangeEndOf(std::string_view date_text) {
  return std::string(date_text.substr(0, 5));
}

std::string RangeStartOf(std::string_view date_text) {
  // Subtracting on the day number takes care of month lengths and year ends: "03-07-2024" gives
  // 2-1, as that February has 29 days.
  Date start = DateOfDayNumber(DayNumberOfDateText(date_text) - 35);
  return NumberText(start.month) + "-" + NumberText(start.day);
}

GraphModel BuildGraphModel(const GraphDays& days, std::string_view date_text,
                           float call_goal, float mess_goal) {
  std::array<int, kGraphColumns> calls{};
  std::array<int, kGraphColumns> messages{};
  for (size_t c = 0; c < days.size(); ++c) {
    calls[c] = days[c].calls;
    messages[c] = days[c].messages;
  }
  GraphModel model;
  model.days = days;
  model.calls = MeasureGraphOf(calls);
  model.messages = MeasureGraphOf(messages);
  model.callGoal = call_goal;
  model.messGoal = mess_goal;
  model.callGoalLine = GoalLineOf(call_goal, model.calls.scaleStep);
  model.messGoalLine = GoalLineOf(mess_goal, model.messages.scaleStep);
  model.rangeStart = RangeStartOf(date_text);
  model.rangeEnd = RangeEndOf(date_text);
  model.footerDate = std::string(date_text);
  return model;
}

const MeasureGraph& GraphOf(const GraphModel& model, GraphMeasure measure) {
  return measure == GraphMeasure::kCalls ? model.calls : model.messages;
}

const GoalLine& GoalLineOf(const GraphModel& model, GraphMeasure measure) {
  return measure == GraphMeasure::kCalls ? model.callGoalLine
                                         : model.messGoalLine;
}

float GoalOf(const GraphModel& model, GraphMeasure measure) {
  return measure == GraphMeasure::kCalls ? model.callGoal : model.messGoal;
}

float GraphGoalOf(const Settings& settings, GraphMeasure measure) {
  return measure == GraphMeasure::kCalls ? settings.callGoal
                                         : settings.messGoal;
}

bool IsNoneGraphPath(std::string_view path) {
  return EqualsIgnoringCase(path, "NONE");
}

}  // namespace kestrel
