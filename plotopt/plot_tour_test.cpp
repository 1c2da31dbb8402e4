#include "plotopt/plot_tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <random>
#include <tuple>
#include <vector>

#include "format/record_types.h"
#include "plotopt/pen_travel.h"
#include "tests/fixtures/plot_bench.h"

namespace {
/// A drawing of lines and curves that may be drawn backwards and of arcs,
/// texts, lines of a negative line type and records without points that
/// may not, on a few layers and pens, many of them touching.
void store_mixed_drawing(PlotBench& bench, int entities, std::mt19937& random) {
  const auto value = [&random] { return static_cast<float>(static_cast<int>(random() % 60)) * 2.5f; };
  for (int i = 0; i < entities; ++i) {
    const int roll = static_cast<int>(random() % 20);
    PlotEntity e;
    e.type_code = roll < 12 ? TYPE_LINE : roll < 14 ? TYPE_CURVE : roll < 16 ? TYPE_ARC : roll < 18 ? TYPE_TEXT : 9;
    e.line_type = roll == 11 || roll == 13 ? -1 : static_cast<int>(random() % 3);
    e.count = roll == 19 ? 0 : e.type_code == TYPE_ARC ? 3 : 1 + static_cast<int>(random() % 5);
    e.colour = 1 + static_cast<int>(random() % 3);
    e.attribute_1 = 1.0f;
    e.text = "T" + std::to_string(i);
    for (int p = 1; p <= e.count; ++p) {
      e.x[static_cast<size_t>(p)] = value();
      e.y[static_cast<size_t>(p)] = value();
    }
    bench.store.current_layer = static_cast<int>(random() % 3) * 5;
    ASSERT_EQ(store_plot_entity(bench.store, bench.t.console, e), 0);
  }
}

double written_travel(Optimizer& o) {
  return measure_pen_up_travel(o.store, plot_write_sequence(o), o.plot_reversed);
}

/// An entity as a drawing file holds it: its fields and its points.
using Record = std::tuple<int, int, int, float, float, int, std::vector<std::pair<float, float>>>;

Record record_of(PlotStore& store, int32_t entity, bool reversed) {
  EntityRecord r;
  read_entity(store.tables, entity, ENTITY_ALL_FIELDS, r);
  std::vector<std::pair<float, float>> points;
  for (uint32_t i = 0; i < r.point_count; ++i) {
    float x = 0, y = 0;
    read_point(store.tables.points, r.first_point_index + i, x, y);
    points.emplace_back(x, y);
  }
  if (reversed) std::reverse(points.begin(), points.end());
  return {r.type_code, r.layer % 64, r.line_type, r.attribute_1, r.attribute_2, r.colour, points};
}

TEST(PlotTour, NeverLongerThanReverseDeterministicAndEveryEntityWrittenOnce) {
  std::mt19937 random(31);
  for (const int entities : {2, 40, 400, 2500}) {
    SCOPED_TRACE(std::to_string(entities) + " entities");
    PlotBench bench(StoreBinding::CONVENTIONAL, 3000, 20000);
    store_mixed_drawing(bench, entities, random);
    Optimizer& o = bench.optimizer;

    o.reverse_lines = true;
    optimize_plot_order(o);
    const double reverse = written_travel(o);
    o.reverse_lines = false;
    o.tour = true;
    optimize_plot_order(o);
    const std::vector<int32_t> order = o.plot_order;
    const std::vector<uint8_t> reversed = o.plot_reversed;
    EXPECT_LE(written_travel(o), reverse);
    optimize_plot_order(o);
    EXPECT_EQ(o.plot_order, order);
    EXPECT_EQ(o.plot_reversed, reversed);

    // Only what draws the same picture backwards is reversed.
    for (int32_t e = 1; e <= bench.store.entity_count; ++e) {
      EntityRecord r;
      read_entity(bench.store.tables, e, ENTITY_ALL_FIELDS, r);
      if (reversed[static_cast<size_t>(e)]) {
        EXPECT_TRUE(may_draw_backwards(r, Reversal::LINES_AND_CURVES)) << e;
      }
    }

    // The file written holds every entity once, with its points in order
    // or, where it is drawn backwards, in reverse.
    ASSERT_EQ(write_plot_drawing(o, "C:\\OUT.PL2"), STATUS_OK);
    std::multiset<Record> expected;
    for (int32_t e = 1; e <= bench.store.entity_count; ++e) {
      expected.insert(record_of(bench.store, e, reversed[static_cast<size_t>(e)] != 0));
    }
    PlotBench reread(StoreBinding::CONVENTIONAL, 3000, 20000);
    reread.read(bench.dir.read("OUT.PL2"));
    std::multiset<Record> written;
    for (int32_t e = 1; e <= reread.store.entity_count; ++e) written.insert(record_of(reread.store, e, false));
    EXPECT_EQ(written, expected);
  }
}

TEST(PlotTour, WithoutBudgetTheOrderIsThatOfReverse) {
  std::mt19937 random(8);
  PlotBench bench(StoreBinding::CONVENTIONAL, 3000, 20000);
  store_mixed_drawing(bench, 1500, random);
  Optimizer& o = bench.optimizer;
  o.reverse_lines = true;
  optimize_plot_order(o);
  const std::vector<int32_t> order = o.plot_order;
  const std::vector<uint8_t> reversed = o.plot_reversed;
  o.reverse_lines = false;
  o.tour = true;
  o.tour_budget_seconds = 0.0;
  optimize_plot_order(o);
  EXPECT_EQ(o.plot_order, order);
  EXPECT_EQ(o.plot_reversed, reversed);
}

TEST(PlotTour, ShortensRandomLinesWellBelowReverse) {
  std::mt19937 random(12);
  std::uniform_real_distribution<float> where(0.0f, 2700.0f), offset(-10.0f, 10.0f);
  PlotBench bench(StoreBinding::CONVENTIONAL, 3000, 10000);
  for (int i = 0; i < 2000; ++i) {
    const float x = where(random), y = where(random);
    ASSERT_EQ(bench.add(TYPE_LINE, {{x, y}, {x + offset(random), y + offset(random)}}), 0);
  }
  Optimizer& o = bench.optimizer;
  o.reverse_lines = true;
  optimize_plot_order(o);
  const double reverse = written_travel(o);
  o.tour = true;
  optimize_plot_order(o);
  EXPECT_LT(written_travel(o), 0.9 * reverse);
}

TourMember segment(int32_t entity, float from, float to, bool reversible = true) {
  return {entity, from, 0, to, 0, reversible, false};
}

TEST(PlotTour, AReversedRunIsTurnedBackUnlessAMemberKeepsItsDirection) {
  // Five segments along the X axis, the middle three in reverse order and
  // drawn the wrong way: reversing that run leaves only the gaps of 1.
  const std::vector<TourMember> path = {segment(1, 0, 1), segment(4, 7, 6), segment(3, 5, 4), segment(2, 3, 2),
                                        segment(5, 8, 9)};
  ASSERT_DOUBLE_EQ(tour_travel(path), 14.0);
  std::vector<TourMember> turned = path;
  improve_tour(turned, 1000000);
  EXPECT_DOUBLE_EQ(tour_travel(turned), 4.0);
  std::vector<int32_t> entities;
  for (const TourMember& m : turned) entities.push_back(m.entity);
  EXPECT_EQ(entities, (std::vector<int32_t>{1, 2, 3, 4, 5}));

  // Member 3 may not be drawn backwards: whatever the path becomes, it
  // keeps its direction, and the path is no longer than before.
  std::vector<TourMember> fixed = path;
  fixed[2].reversible = false;
  improve_tour(fixed, 1000000);
  EXPECT_LT(tour_travel(fixed), 14.0);
  for (const TourMember& m : fixed) {
    if (m.entity == 3) {
      EXPECT_FALSE(m.reversed);
    }
  }

  // From a start at 9: the path is best taken from its far end.
  std::vector<TourMember> from_the_end = path;
  const TourStart start{9.5f, 0};
  improve_tour(from_the_end, 1000000, &start);
  EXPECT_EQ(from_the_end.front().entity, 5);
  EXPECT_TRUE(from_the_end.front().reversed);
}

TEST(PlotTour, WhatMayBeDrawnBackwards) {
  const struct {
    int type, line_type, points;
    bool lines, curves;
  } cases[] = {
      {TYPE_LINE, 0, 3, true, true},     {TYPE_LINE, 7, 2, true, true},
      // A negative line type pairs points 1-2, 3-4, ...: only an even count pairs alike backwards.
      {TYPE_LINE, -1, 4, true, true},    {TYPE_LINE, -1, 3, false, false},
      {TYPE_CURVE, 0, 5, false, true},   {TYPE_CURVE, -1, 4, false, false},
      {TYPE_ARC, 0, 3, false, false},    {TYPE_TEXT, 0, 1, false, false},
      {TYPE_FULL_ELLIPSE, 0, 3, false, false}, {TYPE_ARROW_LINE, 0, 4, false, false},
  };
  for (const auto& c : cases) {
    EntityRecord r;
    r.type_code = static_cast<uint8_t>(c.type);
    r.line_type = static_cast<int8_t>(c.line_type);
    r.point_count = static_cast<uint8_t>(c.points);
    SCOPED_TRACE("type " + std::to_string(c.type) + ", line type " + std::to_string(c.line_type));
    EXPECT_FALSE(may_draw_backwards(r, Reversal::NONE));
    EXPECT_EQ(may_draw_backwards(r, Reversal::LINES), c.lines);
    EXPECT_EQ(may_draw_backwards(r, Reversal::LINES_AND_CURVES), c.curves);
  }
}
}  // namespace
