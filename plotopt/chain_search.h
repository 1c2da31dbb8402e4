#pragma once
// The nearest-start search of the pen-travel order, fast and exact: a k-d
// tree over the candidate points of the unplaced entities of one group,
// which gives at every step the same choice as comparing every candidate
// in turn. A candidate is the first point of an entity and, for an entity
// that may be drawn backwards, its last point after it. The choice is the
// smallest single-precision squared distance below 1.0E30, and among equal
// distances the earliest candidate: the lowest position, the first point
// before the last.
//
// Exactness rests on the distance being computed by one function,
// chain_distance, whose rounding is monotone in each coordinate
// difference: the distance it gives for the point of a box nearest to P is
// never above the distance it gives for any point in the box, so a box is
// passed over only when none of its points can win.
//
// Entities are known by their index in the group (0 to size - 1); their
// positions in the plotting order are the caller's and are read through
// `position` whenever candidates are compared.

#include <array>
#include <cstdint>
#include <vector>

/// The distance the chaining compares: the square of the straight-line
/// distance, each step in single precision.
inline float chain_distance(float px, float py, float qx, float qy) {
  const float dx = qx - px;
  const float dy = qy - py;
  // Separate statements, so that no compiler fuses them into one rounding.
  const float xx = dx * dx;
  const float yy = dy * dy;
  return xx + yy;
}

/// Candidates at this distance or farther are never chosen.
constexpr float FARTHEST_CHAIN_DISTANCE = 1.0E30f;

/// One candidate point of an entity of the group.
struct ChainEnd {
  float x = 0.0f;
  float y = 0.0f;
  int32_t member = 0;      // the entity's index in the group
  uint8_t backwards = 0;   // 1: its last point, the entity drawn backwards
};

/// The rank orders candidates as the direct search meets them.
inline int64_t chain_rank(int32_t position, uint8_t backwards) {
  return 2 * static_cast<int64_t>(position) + backwards;
}

struct ChainSearch {
  struct Node {
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    int32_t begin = 0, end = 0;  // its candidates, in tree order
    int32_t left = -1, right = -1, parent = -1;
    int32_t alive = 0;           // candidates not yet removed
    int64_t min_rank = 0;        // the lowest rank among them
  };
  std::vector<Node> nodes;
  /// Candidates in tree order, and whether each is still in the search.
  std::vector<ChainEnd> ends;
  std::vector<uint8_t> alive;
  std::vector<int32_t> leaf_of_end;
  /// By member: the tree indexes of its candidates, -1 for none.
  std::vector<std::array<int32_t, 2>> ends_of_member;
  /// By member: its position in the plotting order (the caller keeps it current).
  const std::vector<int32_t>* position = nullptr;
};

/// Builds the search over the candidates of a group of `members` entities.
/// Candidates with a coordinate that is not finite are left out: their
/// distance is never below 1.0E30.
void build_chain_search(ChainSearch& search, std::vector<ChainEnd>&& ends, int32_t members,
                        const std::vector<int32_t>& position);
/// Takes the member's candidates out of the search (it has been placed).
void remove_chain_member(ChainSearch& search, int32_t member);
/// The member's position has changed.
void chain_member_moved(ChainSearch& search, int32_t member);

/// The rank of the nearest candidate to (px, py) among those in the
/// search, or `default_rank` when none is nearer than 1.0E30 or at that
/// distance earlier (the direct search's "best := k + 1").
int64_t nearest_chain_end(ChainSearch& search, float px, float py, int64_t default_rank);
