#include "plotopt/plot_order.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "plotopt/pen_travel.h"
#include "tests/fixtures/plot_bench.h"
#include "tests/fixtures/plot_order_reference.h"

namespace {
using Points = std::vector<std::pair<float, float>>;

std::vector<int32_t> written(const Optimizer& o) { return {o.plot_order.begin() + 1, o.plot_order.end()}; }

std::vector<int32_t> reversed_entities(const Optimizer& o) {
  std::vector<int32_t> entities;
  for (size_t e = 1; e < o.plot_reversed.size(); ++e) {
    if (o.plot_reversed[e]) entities.push_back(static_cast<int32_t>(e));
  }
  return entities;
}

struct OrderCase {
  const char* name;
  bool reverse;
  std::vector<std::tuple<int, Points, int, int>> entities;  // type, points, colour, layer
  std::vector<int32_t> order;
  std::vector<int32_t> reversed;
};

TEST(PlotOrder, SmallDrawingsGiveThePlainOrder) {
  const std::vector<OrderCase> cases = {
      // The sort leaves C, B, A; after C (ending at 20) A starts 20 away, B 30.
      {"three lines C, A, B", false,
       {{1, {{0, 0}, {10, 0}}, 1, 0}, {1, {{50, 0}, {60, 0}}, 1, 0}, {1, {{11, 0}, {20, 0}}, 1, 0}},
       {3, 1, 2}, {}},
      {"two lines B, A", false, {{1, {{0, 0}, {1, 0}}, 1, 0}, {1, {{1, 0}, {0, 0}}, 1, 0}}, {2, 1}, {}},
      // B, A travels 2 from B's end to A's start; the input order joins them.
      {"two lines whose input order is shorter keep it", false,
       {{1, {{0, 0}, {1, 0}}, 1, 0}, {1, {{1, 0}, {2, 0}}, 1, 0}}, {1, 2}, {}},
      // After the sort 3, 2, 1: entities 2 and 1 start 5 from the end of 3;
      // the lower position (entity 2) wins.
      {"equal distances", false,
       {{1, {{-5, 0}, {-9, 0}}, 1, 0}, {1, {{5, 0}, {9, 0}}, 1, 0}, {1, {{1, 1}, {0, 0}}, 1, 0}},
       {3, 2, 1}, {}},
      {"layers before colours", false,
       {{1, {{0, 0}}, 3, 0}, {1, {{0, 0}}, 1, 1}, {1, {{0, 0}}, 2, 0}, {1, {{0, 0}}, 1, 0}},
       {4, 3, 1, 2}, {}},
      // Entity 1 ends where entity 2 starts, but a group of two is not chained.
      {"a group of two stays in sort order", false,
       {{1, {{0, 0}, {5, 5}}, 1, 0}, {1, {{5, 5}, {0, 0}}, 1, 0}}, {2, 1}, {}},
      {"one entity", false, {{1, {{0, 0}, {1, 1}}, 1, 0}}, {1}, {}},
      {"no entity", false, {}, {}, {}},
      // B's end lies at C's end, its start far away: B is not reversed.
      {"a line is never reversed", false,
       {{1, {{25, 0}, {30, 0}}, 1, 0}, {1, {{90, 0}, {20, 0}}, 1, 0}, {1, {{0, 0}, {20, 0}}, 1, 0}},
       {3, 1, 2}, {}},
      // Layer 128 and above give negative keys, which sort first.
      {"keys are signed 16-bit", false, {{1, {{0, 0}}, 1, 0}, {1, {{0, 0}}, 1, 130}}, {2, 1}, {}},
      // --reverse: the second line drawn right to left. After C (ending at
      // 20), A's end at 10 is nearest (A goes backwards, ending at 0), then
      // B's end at 50.
      {"reverse: three lines, B right to left", true,
       {{1, {{0, 0}, {10, 0}}, 1, 0}, {1, {{60, 0}, {50, 0}}, 1, 0}, {1, {{11, 0}, {20, 0}}, 1, 0}},
       {3, 1, 2}, {1, 2}},
      {"reverse: an arc keeps its direction", true,
       {{16, {{90, 0}, {50, 50}, {21, 0}}, 1, 0}, {1, {{60, 0}, {70, 0}}, 1, 0}, {1, {{0, 0}, {20, 0}}, 1, 0}},
       {3, 2, 1}, {}},
      // From 0: entity 2 starts and ends 25 away; the start comes first.
      {"reverse: equal start and end, the start wins", true,
       {{1, {{90, 0}, {95, 0}}, 1, 0}, {1, {{0, 5}, {5, 0}}, 1, 0}, {1, {{9, 9}, {0, 0}}, 1, 0}},
       {3, 2, 1}, {}},
      // From 0: the end of entity 2 (position 2) and the start of the arc
      // 1 (position 3) are 5 away; the earlier candidate wins.
      {"reverse: equal end and later start, the earlier wins", true,
       {{16, {{5, 0}, {6, 6}, {9, 9}}, 1, 0}, {1, {{70, 0}, {0, 5}}, 1, 0}, {1, {{9, 9}, {0, 0}}, 1, 0}},
       {3, 2, 1}, {2}},
      {"reverse: a group of two whose second is reversed", true,
       {{1, {{10, 0}, {1, 0}}, 1, 0}, {1, {{5, 5}, {0, 0}}, 1, 0}}, {2, 1}, {1}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotBench bench;
    for (const auto& [type, points, colour, layer] : c.entities) ASSERT_EQ(bench.add(type, points, colour, layer), 0);
    bench.optimizer.reverse_lines = c.reverse;
    optimize_plot_order(bench.optimizer);
    EXPECT_EQ(written(bench.optimizer), c.order);
    EXPECT_EQ(reversed_entities(bench.optimizer), c.reversed);
  }
}

TEST(PlotOrder, SortGivesTheShellSortsOrderOfEqualKeys) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const int n = static_cast<int>(random() % (round < 200 ? 40 : 3000));
    const int distinct = 1 + static_cast<int>(random() % 6);
    std::vector<int16_t> key(static_cast<size_t>(n) + 1);
    std::vector<int32_t> order(static_cast<size_t>(n) + 1);
    for (int e = 1; e <= n; ++e) {
      key[static_cast<size_t>(e)] = static_cast<int16_t>(static_cast<int>(random() % distinct) * 300 - 700);
      order[static_cast<size_t>(e)] = e;
    }
    std::vector<int32_t> expected = order;
    reference_shell_sort(expected, key);
    sort_plot_order(order, key);
    ASSERT_EQ(order, expected) << "round " << round << ", " << n << " entities";
  }
}

/// How the random drawings of the sameness test are made.
struct DrawingShape {
  const char* name;
  int entities;
  int keys;         // distinct layer and colour pairs
  int coordinates;  // points on a grid of this many values per axis
  float spacing;    // between grid values
  StoreBinding binding;
};

void store_random_drawing(PlotBench& bench, const DrawingShape& shape, std::mt19937& random) {
  const auto value = [&] {
    return static_cast<float>(static_cast<int>(random() % static_cast<unsigned>(shape.coordinates)) -
                              shape.coordinates / 2) * shape.spacing;
  };
  for (int i = 0; i < shape.entities; ++i) {
    const int key = static_cast<int>(random() % static_cast<unsigned>(shape.keys));
    const int roll = static_cast<int>(random() % 20);
    // Mostly lines; some arcs, texts and records without points.
    const int type = roll < 14 ? 1 : roll < 17 ? 16 : roll < 19 ? 3 : 5;
    const int count = roll == 19 ? 0 : 1 + static_cast<int>(random() % 4);
    PlotEntity e;
    e.type_code = type;
    e.count = count;
    e.colour = 1 + key % 7;
    // Some lines of a negative line type: those of an odd count keep their direction.
    e.line_type = roll % 5 == 0 ? -1 : 0;
    for (int p = 1; p <= count; ++p) {
      e.x[static_cast<size_t>(p)] = value();
      e.y[static_cast<size_t>(p)] = value();
    }
    bench.store.current_layer = (key / 7) * 37 % 256;
    ASSERT_EQ(store_plot_entity(bench.store, bench.t.console, e), 0) << shape.name;
  }
}

TEST(PlotOrder, FastChainingIsTheDirectChaining) {
  const std::vector<DrawingShape> shapes = {
      {"equal points", 2500, 1, 3, 1.0f, StoreBinding::CONVENTIONAL},
      {"equal distances on a small grid", 3000, 2, 12, 1.0f, StoreBinding::EXPANDED},
      {"one large group", 4000, 1, 2000, 0.37f, StoreBinding::EXPANDED},
      {"many small groups", 3000, 300, 50, 1.0f, StoreBinding::CONVENTIONAL},
      {"more than 10000 entities", 12000, 24, 400, 1.0f, StoreBinding::EXPANDED},
      // Distances of 1.0E30 and more, and squares that overflow, are never chosen.
      {"distances beyond 1.0E30", 1500, 1, 7, 7.0e18f, StoreBinding::CONVENTIONAL},
  };
  std::mt19937 random(2024);
  for (const DrawingShape& shape : shapes) {
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (reverse ? ", reverse" : ""));
      PlotBench bench(shape.binding, shape.entities, static_cast<uint32_t>(shape.entities) * 4u);
      store_random_drawing(bench, shape, random);
      bench.optimizer.reverse_lines = reverse;
      optimize_plot_order(bench.optimizer);
      const ReferenceOrder expected = reference_plot_order(bench.store, reverse);
      ASSERT_EQ(bench.optimizer.plot_order, expected.order);
      ASSERT_EQ(bench.optimizer.plot_reversed, expected.reversed);
    }
  }
}
}  // namespace

namespace {
TEST(PlotOrder, AGroupWhoseInputOrderIsShortestKeepsIt) {
  // Six lines end to end in the file, and a second group of two that chain
  // better than they stand: only the first keeps its input order.
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "plain");
    PlotBench bench;
    for (int k = 1; k <= 6; ++k) {
      ASSERT_EQ(bench.add(1, {{static_cast<float>(k), 0}, {static_cast<float>(k + 1), 0}}), 0);
    }
    ASSERT_EQ(bench.add(1, {{0, 9}, {5, 9}}, 2), 0);
    ASSERT_EQ(bench.add(1, {{5, 9}, {7, 9}}, 2), 0);
    ASSERT_EQ(bench.add(1, {{-5, 9}, {0, 9}}, 2), 0);
    bench.optimizer.reverse_lines = reverse;
    optimize_plot_order(bench.optimizer);
    EXPECT_EQ(written(bench.optimizer), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 9, 7, 8}));
    EXPECT_EQ(reversed_entities(bench.optimizer), std::vector<int32_t>{});
    // Only the leg from (7, 0) to (-5, 9) between the groups.
    EXPECT_EQ(measure_pen_up_travel(bench.store, written(bench.optimizer), bench.optimizer.plot_reversed), 15.0);
  }
}
}  // namespace
