/*
 * Draws the text pieces of a graph without any colour, so that differently coloured outputs can
 * share them. The Append functions do the work on a caller's string, and the others wrap them to
 * return a new one. Cells depend on the bar heights and goal line already worked out in the model;
 * only the row label uses the scale step directly.
 */
#include "graphs/graph_rows.h"

#include <charconv>

namespace kestrel {

namespace {

// Appends the two characters of a cell (see GraphCell).
void AppendCell(std::string& out, const MeasureGraph& graph,
                const GoalLine& goal, int row, int column) {
  bool goal_row = row == goal.row;
  // A half-width of 5 puts the label in columns 2 to 6, over any bars there. Column 1 stays
  // outside it and shows its bar or the dashes.
  if (goal_row && column >= 2 && column <= 1 + goal.halfWidth) {
    // Characters 2c - 2 and 2c - 1, counted from 1; a blank past the end.
    for (size_t at : {static_cast<size_t>(2 * column - 3),
                      static_cast<size_t>(2 * column - 2)}) {
      // For a 12-character label the half-width is 6, and column 7 asks for indexes 11 and 12;
      // index 12 is past the end and becomes the blank.
      out += at < goal.label.size() ? goal.label[at] : ' ';
    }
  } else if (row <= graph.barHeight[static_cast<size_t>(column - 1)]) {
    // Tested before the goal dashes, so a bar that reaches the goal row stays visible through the
    // line.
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
  // Taken after the append, which may move the string's buffer.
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

void AppendGraphRowLabel(std::string& out, int row, int scale_step) {
  // The number right-aligned in three columns, or "%" and its digits when
  // it is wider.
  char digits[24];
  // The product is widened first so that a large step cannot overflow int, and 24 characters hold
  // any 64-bit number, so the conversion cannot run out of room. Row 20 at step 50 gives "%1000",
  // row 19 gives "950".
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

// With a ten-character date the footer is 74 characters, as wide as a row with a three-character
// label.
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
