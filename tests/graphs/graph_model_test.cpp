/*
 * Checks the arithmetic and text behind a bar graph of 35 columns and 20 rows. Daily counts go
 * through MeasureGraphOf, which gives a scale step and bar heights. GoalLineOf places a goal on
 * that same step, and GraphRowCells combines both into the 70 characters of one row. The range
 * dates are derived from today's text alone. The tests share no state, so they can run in any
 * order.
 */
#include "graphs/graph_model.h"
#include "graphs/graph_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

std::string Times(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// One bar cell is two CP437 bytes, as wide as the two blanks or two dashes that fill an empty
// column, so each row stays 70 bytes long.
const std::string kBar = "\xDB\xDD";

// A single count in column 35 sets the maximum; the bar of that maximum is
// never taller than 19 rows, also beyond the 240 calls or 300 messages
// where the usual scale ends.
TEST(GraphModelTest, ScaleStepAndTallestBar) {
  struct Case {
    int maximum;
    int step;
    int height;
  } cases[] = {
      {0, 1, 0},     {19, 1, 19},       {20, 2, 10},   {39, 2, 19},
      {40, 3, 13},   {239, 12, 19},     {240, 13, 18}, {299, 15, 19},
      {300, 16, 18}, {32767, 1639, 19},
  };
  // The steps agree with maximum / 20 + 1 in whole numbers, and the heights with maximum / step:
  // 239 gives 11 + 1 = 12 and 239 / 12 = 19, while 240 gives step 13 and height 18.
  for (const Case& c : cases) {
    std::array<int, kGraphColumns> counts{};
    counts[34] = c.maximum;
    MeasureGraph graph = MeasureGraphOf(counts);
    EXPECT_EQ(graph.maximum, c.maximum);
    EXPECT_EQ(graph.scaleStep, c.step) << c.maximum;
    EXPECT_EQ(graph.barHeight[34], c.height) << c.maximum;
  }
}

TEST(GraphModelTest, BarHeightsAreWholeStepsAndIgnoreNegativeCounts) {
  std::array<int, kGraphColumns> counts{};
  counts[0] = -7;
  counts[1] = 1;
  counts[2] = 3;
  counts[34] = 25;
  MeasureGraph graph = MeasureGraphOf(counts);
  EXPECT_EQ(graph.maximum, 25);
  EXPECT_EQ(graph.scaleStep, 2);
  // With step 2 a count of 1 gives no bar, 3 gives one row and 25 gives twelve; the remainder is
  // dropped.
  std::array<int, kGraphColumns> heights{};
  heights[2] = 1;
  heights[34] = 12;
  EXPECT_EQ(graph.barHeight, heights);

  counts = {};
  // With nothing above zero the maximum stays 0 and the step 1, so the step can always divide.
  counts[5] = -32768;
  graph = MeasureGraphOf(counts);
  EXPECT_EQ(graph.maximum, 0);
  EXPECT_EQ(graph.scaleStep, 1);
  EXPECT_EQ(graph.barHeight, (std::array<int, kGraphColumns>{}));
}

TEST(GraphModelTest, GoalRowLabelAndHalfWidth) {
  struct Case {
    float goal;
    int step;
    int row;
    const char* label;
    int half_width;
  } cases[] = {
      {25, 2, 12, " {Goal: 25}", 5},
      {25, 1, 0, " {Goal: 25}", 5},  // row 25 does not exist
      {0, 1, 0, " {Goal: 0}", 5},
      {40, 2, 20, " {Goal: 40}", 5},
      {41.5f, 2, 20, " {Goal: 41.5}", 6},
      {42, 2, 0, " {Goal: 42}", 5},  // row 21
      {1, 2, 0, " {Goal: 1}", 5},    // below one step
      {5, 1, 5, " {Goal: 5}", 5},
      {100, 5, 20, " {Goal: 100}", 6},
      {7.5f, 1, 7, " {Goal: 7.5}", 6},
      {-5, 1, 0, " {Goal: -5}", 5},
      {1e9f, 1, 0, " {Goal: 1E+09}", 7},
  };
  // The row is goal / step rounded down, or 0 for no row when that falls outside 1 to 20: 41.5 / 2
  // gives 20, 42 / 2 gives 21 and so 0. The half width is the label's length halved, leading blank
  // included: 13 characters give 6.
  for (const Case& c : cases) {
    GoalLine line = GoalLineOf(c.goal, c.step);
    EXPECT_EQ(line.row, c.row) << c.goal;
    EXPECT_EQ(line.label, c.label);
    EXPECT_EQ(line.halfWidth, c.half_width) << c.label;
  }
}

TEST(GraphModelTest, GoalRowSpellsTheLabelFromColumnTwo) {
  MeasureGraph no_bars;
  struct Case {
    float goal;
    int step;
    int row;
    std::string cells;
  } cases[] = {
      {5, 1, 5, "--{Goal: 5} " + Times("--", 29)},
      {25, 2, 12, "--{Goal: 25}" + Times("--", 29)},
      {100, 5, 20, "--{Goal: 100} " + Times("--", 28)},
  };
  // The label takes whole columns, so an odd length is padded with a blank: "{Goal: 100} " fills
  // six columns, and 1 + 6 + 28 makes 35.
  for (const Case& c : cases) {
    no_bars.scaleStep = c.step;
    EXPECT_EQ(GraphRowCells(no_bars, GoalLineOf(c.goal, c.step), c.row),
              c.cells)
        << c.goal;
  }
}

TEST(GraphModelTest, LabelCoversBarsAndBarsCoverTheGoalLine) {
  std::array<int, kGraphColumns> counts{};
  counts[0] = 5;   // column 1, up to the goal row
  counts[1] = 19;  // columns 2 and 6 lie under the label
  counts[5] = 19;
  counts[6] = 5;   // column 7, just after the label
  counts[34] = 4;  // column 35, one row short
  // The maximum of 19 keeps the step at 1, so each count is its bar's height and the goal 5 falls
  // on row 5.
  MeasureGraph graph = MeasureGraphOf(counts);
  GoalLine goal = GoalLineOf(5, graph.scaleStep);
  EXPECT_EQ(GraphRowCells(graph, goal, 5),
            kBar + "{Goal: 5} " + kBar + Times("--", 28));
  EXPECT_EQ(GraphRowCells(graph, goal, 6),
            "  " + kBar + "      " + kBar + std::string(58, ' '));
  EXPECT_EQ(GraphRowCells(graph, goal, 4),
            kBar + kBar + "      " + kBar + kBar + std::string(54, ' ') + kBar);
  EXPECT_EQ(GraphRowCells(graph, goal, 20), std::string(70, ' '));
}

TEST(GraphModelTest, RangeDates) {
  struct Case {
    const char* today;
    const char* start;
    const char* end;
  } cases[] = {
      {"01-10-1997", "12-6", "01-10"},
      {"03-07-1997", "1-31", "03-07"},
      {"02-04-1997", "12-31", "02-04"},
      {"03-07-1996", "2-1", "03-07"},  // through 29 February
      {"01-01-2000", "11-27", "01-01"},
      {"12-22-2026", "11-17", "12-22"},
  };
  // The start lies 35 days before today and has no leading zeros, whereas the end keeps today's
  // padded month and day.
  for (const Case& c : cases) {
    EXPECT_EQ(RangeStartOf(c.today), c.start) << c.today;
    EXPECT_EQ(RangeEndOf(c.today), c.end) << c.today;
  }
}

}  // namespace
}  // namespace kestrel
