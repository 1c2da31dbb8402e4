#include "plotopt/pen_travel.h"

#include <gtest/gtest.h>

#include "tests/fixtures/plot_bench.h"

namespace {
// A small drawing worked out by hand:
//   1  line (0,0) (3,4) (3,10), colour 1: pen down 5 + 6
//   2  text at (6,14), colour 2: 5 of pen-up travel from (3,10), a pen change
//   3  a record without points, colour 3: draws nothing, no pen change
//   4  line (6,14) (0,6), colour 2, drawn backwards: 10 of travel from the
//      text to (0,6), pen down 10
// Pen-up travel 15, pen down 21, 3 lifts, 1 pen change.
struct HandDrawing : PlotBench {
  HandDrawing() {
    EXPECT_EQ(add(1, {{0, 0}, {3, 4}, {3, 10}}, 1), 0);
    EXPECT_EQ(add(3, {{6, 14}}, 2), 0);
    EXPECT_EQ(add(6, {}, 3), 0);
    EXPECT_EQ(add(1, {{6, 14}, {0, 6}}, 2), 0);
  }
  const std::vector<int32_t> sequence{1, 2, 3, 4};
  const std::vector<uint8_t> fourth_reversed{0, 0, 0, 0, 1};
};

TEST(PenFigures, SmallDrawingWorkedOutByHand) {
  HandDrawing d;
  const PenFigures f = measure_pen_figures(d.store, d.sequence, d.fourth_reversed, {}, PlotterSpeeds{});
  EXPECT_DOUBLE_EQ(f.pen_up_travel, 15.0);
  EXPECT_DOUBLE_EQ(f.pen_down_length, 21.0);
  EXPECT_EQ(f.pen_lifts, 3);
  EXPECT_EQ(f.pen_changes, 1);
  // 15 / 400 + 21 / 200 + 3 x 0.1 + 1 x 4
  EXPECT_DOUBLE_EQ(f.plot_seconds, 4.4425);

  // --speeds 10,5,1,2: 15 / 10 + 21 / 5 + 3 x 1 + 1 x 2
  const PenFigures slow = measure_pen_figures(d.store, d.sequence, d.fourth_reversed, {}, {10, 5, 1, 2});
  EXPECT_DOUBLE_EQ(slow.plot_seconds, 10.7);

  // The line joined to the text's record is not lifted before.
  const std::vector<uint8_t> fourth_joined{0, 0, 0, 0, 1};
  EXPECT_EQ(measure_pen_figures(d.store, d.sequence, d.fourth_reversed, fourth_joined, {}).pen_lifts, 2);

  // Forwards the line starts at (6,14), where the text is: no travel to it.
  EXPECT_DOUBLE_EQ(measure_pen_up_travel(d.store, d.sequence, {}), 5.0);
  EXPECT_DOUBLE_EQ(measure_stored_pen_figures(d.store, {}).pen_up_travel, 5.0);
}

TEST(PenFigures, NoEntityOrOneGivesNoTravel) {
  HandDrawing d;
  const PenFigures none = measure_pen_figures(d.store, {}, {}, {}, {});
  EXPECT_EQ(none.pen_lifts, 0);
  EXPECT_DOUBLE_EQ(none.plot_seconds, 0.0);
  const std::vector<int32_t> first{1};
  const PenFigures one = measure_pen_figures(d.store, first, {}, {}, {});
  EXPECT_DOUBLE_EQ(one.pen_up_travel, 0.0);
  EXPECT_EQ(one.pen_lifts, 1);
  EXPECT_EQ(one.pen_changes, 0);
}
}  // namespace
