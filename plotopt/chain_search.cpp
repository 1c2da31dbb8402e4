/*
 * Answers repeated nearest-point queries over a shrinking set of candidates with a k-d tree whose
 * nodes carry a box, a count of live candidates and their lowest rank. build_chain_search puts the
 * candidates in tree order and fills the nodes; nearest_chain_end walks them through Query,
 * passing over nodes that cannot beat the best so far. Between queries remove_chain_member and
 * chain_member_moved recompute counts and ranks from a leaf up to the root, while the boxes stay
 * as built.
 */
#include "plotopt/chain_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int32_t LEAF_ENDS = 8;
// Above every value chain_rank can give, so a node with nothing alive never lowers its parent's
// minimum.
constexpr int64_t NO_RANK = std::numeric_limits<int64_t>::max();

// Reads the position at the moment of the call, so only the minima stored in the nodes can go
// stale. A last point at position 5 ranks 2 * 5 + 1 = 11, just after the first point's 10.
int64_t rank_of(const ChainSearch& search, const ChainEnd& end) {
  return chain_rank((*search.position)[static_cast<size_t>(end.member)], end.backwards);
}

/// Alive count and lowest rank of a leaf from its candidates, of an inner
/// node from its children.
void refresh(ChainSearch& search, int32_t index) {
  ChainSearch::Node& node = search.nodes[static_cast<size_t>(index)];
  node.alive = 0;
  node.min_rank = NO_RANK;
  if (node.left < 0) {
    for (int32_t i = node.begin; i < node.end; ++i) {
      if (!search.alive[static_cast<size_t>(i)]) continue;
      ++node.alive;
      node.min_rank = std::min(node.min_rank, rank_of(search, search.ends[static_cast<size_t>(i)]));
    }
    return;
  }
  for (const int32_t child : {node.left, node.right}) {
    const ChainSearch::Node& c = search.nodes[static_cast<size_t>(child)];
    node.alive += c.alive;
    node.min_rank = std::min(node.min_rank, c.min_rank);
  }
}

// An inner node is computed from its children, so the climb has to run from leaf to root; the
// root's parent of -1 ends it.
void refresh_upwards(ChainSearch& search, int32_t leaf) {
  for (int32_t index = leaf; index >= 0; index = search.nodes[static_cast<size_t>(index)].parent) {
    refresh(search, index);
  }
}

// Adds the node for the candidates begin to end - 1, then its subtrees, and returns its index. The
// range must not be empty, as the box starts from its first candidate.
int32_t build_node(ChainSearch& search, int32_t begin, int32_t end, int32_t parent) {
  const auto index = static_cast<int32_t>(search.nodes.size());
  search.nodes.emplace_back();
  {
    ChainSearch::Node& node = search.nodes.back();
    node.begin = begin;
    node.end = end;
    node.parent = parent;
    node.min_x = node.max_x = search.ends[static_cast<size_t>(begin)].x;
    node.min_y = node.max_y = search.ends[static_cast<size_t>(begin)].y;
    for (int32_t i = begin + 1; i < end; ++i) {
      const ChainEnd& e = search.ends[static_cast<size_t>(i)];
      node.min_x = std::min(node.min_x, e.x);
      node.max_x = std::max(node.max_x, e.x);
      node.min_y = std::min(node.min_y, e.y);
      node.max_y = std::max(node.max_y, e.y);
    }
  }
  if (end - begin <= LEAF_ENDS) {
    for (int32_t i = begin; i < end; ++i) search.leaf_of_end[static_cast<size_t>(i)] = index;
    return index;
  }
  const ChainSearch::Node& node = search.nodes[static_cast<size_t>(index)];
  // Wider in X than in Y (as doubles, which cannot overflow): split at the median X.
  const bool by_x = static_cast<double>(node.max_x) - node.min_x >= static_cast<double>(node.max_y) - node.min_y;
  const int32_t middle = begin + (end - begin) / 2;
  // This reorders the candidates themselves, so an index into ends is final only once the whole
  // tree is built. Candidates equal to the median may fall on either side, which does no harm
  // because each child measures its own box.
  std::nth_element(search.ends.begin() + begin, search.ends.begin() + middle, search.ends.begin() + end,
                   [by_x](const ChainEnd& a, const ChainEnd& b) { return by_x ? a.x < b.x : a.y < b.y; });
  const int32_t left = build_node(search, begin, middle, index);
  const int32_t right = build_node(search, middle, end, index);
  search.nodes[static_cast<size_t>(index)].left = left;
  search.nodes[static_cast<size_t>(index)].right = right;
  return index;
}

/// The nodes build_node makes over that many candidates.
int32_t node_count(int32_t candidates) {
  // 20 candidates give 1 + 3 + 3 = 7 nodes, each half of 10 being an inner node with two leaves of
  // 5. The halving must match the split in build_node.
  if (candidates <= LEAF_ENDS) return 1;
  const int32_t half = candidates / 2;
  return 1 + node_count(half) + node_count(candidates - half);
}

/// The distance from P to the nearest point of the node's box, by
/// chain_distance: no candidate in the box is nearer.
float box_distance(const ChainSearch::Node& node, float px, float py) {
  return chain_distance(px, py, std::clamp(px, node.min_x, node.max_x), std::clamp(py, node.min_y, node.max_y));
}

struct Query {
  ChainSearch& search;
  float px, py;
  float best_distance;
  int64_t best_rank;

  // At an equal bound the node still matters if it holds an earlier rank, since a candidate may
  // lie at exactly that distance.
  bool may_hold_better(const ChainSearch::Node& node, float bound) const {
    if (node.alive == 0) return false;
    if (bound < best_distance) return true;
    return bound == best_distance && node.min_rank < best_rank;
  }

  void visit(int32_t index) {
    const ChainSearch::Node& node = search.nodes[static_cast<size_t>(index)];
    if (node.left < 0) {
      for (int32_t i = node.begin; i < node.end; ++i) {
        if (!search.alive[static_cast<size_t>(i)]) continue;
        const ChainEnd& end = search.ends[static_cast<size_t>(i)];
        const float d = chain_distance(px, py, end.x, end.y);
        // An overflowed distance is infinite and drops out here, because best_distance starts at
        // 1.0E30 and only falls.
        if (d > best_distance || !(d <= best_distance)) continue;
        const int64_t rank = rank_of(search, end);
        if (d < best_distance || rank < best_rank) {
          best_distance = d;
          best_rank = rank;
        }
      }
      return;
    }
    const ChainSearch::Node& left = search.nodes[static_cast<size_t>(node.left)];
    const ChainSearch::Node& right = search.nodes[static_cast<size_t>(node.right)];
    const float left_bound = box_distance(left, px, py);
    const float right_bound = box_distance(right, px, py);
    // The nearer box goes first so that best_distance falls early and the other box is skipped
    // more often; the order affects speed, not the result.
    const bool left_first =
        left_bound < right_bound || (left_bound == right_bound && left.min_rank <= right.min_rank);
    const int32_t first = left_first ? node.left : node.right;
    const int32_t second = left_first ? node.right : node.left;
    const float second_bound = left_first ? right_bound : left_bound;
    if (may_hold_better(search.nodes[static_cast<size_t>(first)], left_first ? left_bound : right_bound)) {
      visit(first);
    }
    if (may_hold_better(search.nodes[static_cast<size_t>(second)], second_bound)) visit(second);
  }
};
}  // namespace

// Keeps a pointer to position, so that vector must outlive the search, and it must already hold
// valid positions, because the ranks are read here. Each member number in ends must lie in 0 to
// members - 1.
void build_chain_search(ChainSearch& search, std::vector<ChainEnd>&& ends, int32_t members,
                        const std::vector<int32_t>& position) {
  search.nodes.clear();
  search.position = &position;
  search.ends = std::move(ends);
  // A NaN would also break the ordering that nth_element relies on.
  std::erase_if(search.ends, [](const ChainEnd& end) { return !std::isfinite(end.x) || !std::isfinite(end.y); });
  const auto count = static_cast<int32_t>(search.ends.size());
  search.alive.assign(static_cast<size_t>(count), 1);
  search.leaf_of_end.assign(static_cast<size_t>(count), -1);
  search.ends_of_member.assign(static_cast<size_t>(members), {-1, -1});
  // With no nodes every query returns its default rank, and the -1 entries make removals and moves
  // do nothing.
  if (count == 0) return;
  search.nodes.reserve(static_cast<size_t>(node_count(count)));
  build_node(search, 0, count, -1);
  for (int32_t i = 0; i < count; ++i) {
    const ChainEnd& end = search.ends[static_cast<size_t>(i)];
    search.ends_of_member[static_cast<size_t>(end.member)][end.backwards] = i;
  }
  // Children have higher indexes than their parent, so counting down refreshes them first.
  for (auto index = static_cast<int32_t>(search.nodes.size()) - 1; index >= 0; --index) refresh(search, index);
}

void remove_chain_member(ChainSearch& search, int32_t member) {
  for (const int32_t end : search.ends_of_member[static_cast<size_t>(member)]) {
    if (end < 0 || !search.alive[static_cast<size_t>(end)]) continue;
    search.alive[static_cast<size_t>(end)] = 0;
    refresh_upwards(search, search.leaf_of_end[static_cast<size_t>(end)]);
  }
}

// To be called after the new position is stored, since the ranks are read from there. When both
// ends share a leaf one climb is enough, as refresh reads all live ranks of the leaf again.
void chain_member_moved(ChainSearch& search, int32_t member) {
  const std::array<int32_t, 2>& ends = search.ends_of_member[static_cast<size_t>(member)];
  int32_t last_leaf = -1;
  for (const int32_t end : ends) {
    if (end < 0 || !search.alive[static_cast<size_t>(end)]) continue;
    const int32_t leaf = search.leaf_of_end[static_cast<size_t>(end)];
    if (leaf != last_leaf) refresh_upwards(search, leaf);
    last_leaf = leaf;
  }
}

int64_t nearest_chain_end(ChainSearch& search, float px, float py, int64_t default_rank) {
  if (search.nodes.empty() || !std::isfinite(px) || !std::isfinite(py)) return default_rank;
  Query query{search, px, py, FARTHEST_CHAIN_DISTANCE, default_rank};
  const ChainSearch::Node& root = search.nodes.front();
  if (query.may_hold_better(root, box_distance(root, px, py))) query.visit(0);
  return query.best_rank;
}
