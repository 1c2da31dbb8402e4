#include "breakpl/edge_table.h"

#include <gtest/gtest.h>

#include <random>

// The table is searched by halving; it must find what a search from the
// last entry backwards finds, for numbers present, missing and out of range.
TEST(EdgeTable, FindsWhatABackwardSearchFinds) {
  std::mt19937 random(7);
  EdgeTable table;
  std::vector<Edge> edges;
  int64_t number = 0;
  for (int i = 0; i < 5000; ++i) {
    number += 1 + static_cast<int64_t>(random() % 3);
    Edge edge;
    edge.entity_number = number;
    edge.start[0] = static_cast<float>(i);
    table.add(edge);
    edges.push_back(edge);
  }
  for (int64_t wanted = -2; wanted <= number + 2; ++wanted) {
    const Edge* backward = nullptr;
    for (auto e = edges.rbegin(); e != edges.rend() && backward == nullptr; ++e) {
      if (e->entity_number == wanted) backward = &*e;
    }
    const Edge* found = table.find(wanted);
    ASSERT_EQ(found == nullptr, backward == nullptr) << wanted;
    if (found != nullptr) {
      EXPECT_EQ(found->start[0], backward->start[0]);
    }
  }
}
