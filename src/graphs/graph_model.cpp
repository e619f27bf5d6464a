#include "graphs/graph_model.h"

#include <charconv>
#include <cmath>

#include "base/daynumber.h"
#include "records/dayrecord.h"
#include "textio/text.h"

namespace kestrel {

GraphDays GraphDaysOf(const DayHistory& history) {
  // Column c shows record 36 - c.
  GraphDays days;
  for (int column = 1; column <= kGraphColumns; ++column) {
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

int ScaleStepOf(int maximum) { return maximum / 20 + 1; }

MeasureGraph MeasureGraphOf(const std::array<int, kGraphColumns>& counts) {
  MeasureGraph graph;
  for (int count : counts) {
    if (count > graph.maximum) graph.maximum = count;
  }
  graph.scaleStep = ScaleStepOf(graph.maximum);
  for (size_t c = 0; c < counts.size(); ++c) {
    graph.barHeight[c] = counts[c] > 0 ? counts[c] / graph.scaleStep : 0;
  }
  return graph;
}

GoalLine GoalLineOf(float goal, int scale_step) {
  GoalLine line;
  // Exact for a float over a small whole number: the quotient cannot round
  // up onto a whole number in double precision.
  double row = std::floor(static_cast<double>(goal) / scale_step);
  line.row = row >= 1 && row <= kGraphRows ? static_cast<int>(row) : 0;
  line.label = " {Goal: " + Trim(SignedNumberText(goal)) + "}";
  line.halfWidth = static_cast<int>(line.label.size() / 2);
  return line;
}

namespace {

// Appends the two characters of a cell (see GraphCell).
void AppendCell(std::string& out, const MeasureGraph& graph,
                const GoalLine& goal, int row, int column) {
  bool goal_row = row == goal.row;
  if (goal_row && column >= 2 && column <= 1 + goal.halfWidth) {
    // Characters 2c - 2 and 2c - 1, counted from 1; a blank past the end.
    for (size_t at : {static_cast<size_t>(2 * column - 3),
                      static_cast<size_t>(2 * column - 2)}) {
      out += at < goal.label.size() ? goal.label[at] : ' ';
    }
  } else if (row <= graph.barHeight[static_cast<size_t>(column - 1)]) {
    out += kBarCell;
  } else if (goal_row) {
    out += kGoalCell;
  } else {
    out.append(2, ' ');
  }
}

}  // namespace

std::string GraphCell(const MeasureGraph& graph, const GoalLine& goal, int row,
                      int column) {
  std::string cell;
  AppendCell(cell, graph, goal, row, column);
  return cell;
}

void AppendGraphRowCells(std::string& out, const MeasureGraph& graph,
                         const GoalLine& goal, int row) {
  if (row == goal.row) {
    for (int column = 1; column <= kGraphColumns; ++column) {
      AppendCell(out, graph, goal, row, column);
    }
    return;
  }
  // Any other row: a bar cell or two blanks in each column, written in
  // place.
  size_t at = out.size();
  out.append(2 * kGraphColumns, ' ');
  char* cells = out.data() + at;
  for (size_t c = 0; c < kGraphColumns; ++c) {
    if (row <= graph.barHeight[c]) {
      cells[2 * c] = kBarCell[0];
      cells[2 * c + 1] = kBarCell[1];
    }
  }
}

std::string GraphRowCells(const MeasureGraph& graph, const GoalLine& goal,
                          int row) {
  std::string cells;
  cells.reserve(2 * kGraphColumns);
  AppendGraphRowCells(cells, graph, goal, row);
  return cells;
}

std::string RangeEndOf(std::string_view date_text) {
  return std::string(date_text.substr(0, 5));
}

std::string RangeStartOf(std::string_view date_text) {
  Date start = DateOfDayNumber(DayNumberOfDateText(date_text) - 35);
  return NumberText(start.month) + "-" + NumberText(start.day);
}

GraphModel BuildGraphModel(const GraphDays& days, std::string_view date_text) {
  std::array<int, kGraphColumns> calls{};
  std::array<int, kGraphColumns> messages{};
  for (size_t c = 0; c < days.size(); ++c) {
    calls[c] = days[c].calls;
    messages[c] = days[c].messages;
  }
  return {MeasureGraphOf(calls), MeasureGraphOf(messages),
          RangeStartOf(date_text), RangeEndOf(date_text)};
}

const MeasureGraph& GraphOf(const GraphModel& model, GraphMeasure measure) {
  return measure == GraphMeasure::kCalls ? model.calls : model.messages;
}

float GraphGoalOf(const Settings& settings, GraphMeasure measure) {
  return measure == GraphMeasure::kCalls ? settings.callGoal
                                         : settings.messGoal;
}

bool IsNoneGraphPath(std::string_view path) {
  return EqualsIgnoringCase(path, "NONE");
}

void AppendGraphRowLabel(std::string& out, int row, int scale_step) {
  // The number right-aligned in three columns, or "%" and its digits when
  // it is wider.
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits,
                                    static_cast<long long>(row) * scale_step);
  size_t length = static_cast<size_t>(end - digits);
  if (length > 3) {
    out += '%';
  } else {
    out.append(3 - length, ' ');
  }
  out.append(digits, length);
}

std::string GraphRowLabel(int row, int scale_step) {
  std::string label;
  AppendGraphRowLabel(label, row, scale_step);
  return label;
}

void AppendGraphAxisLine(std::string& out) {
  out += "   \xC0";
  out.append(74, '\xC4');
}

std::string GraphAxisLine() {
  std::string line;
  AppendGraphAxisLine(line);
  return line;
}

void AppendGraphFooterLine(std::string& out, std::string_view date_text) {
  out.append(48, ' ');
  out += "Bargraph for ";
  out += date_text;
  out += " \xC4\xD9";
}

std::string GraphFooterLine(std::string_view date_text) {
  std::string line;
  AppendGraphFooterLine(line, date_text);
  return line;
}

}  // namespace kestrel
