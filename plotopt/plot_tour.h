#pragma once
// The tour of --tour: one group's chained order improved by local moves
// until no move shortens its pen-up travel or the work budget is spent.
//
// The group is a path through its members, each drawn forwards or, where
// its picture has no direction, backwards. Two kinds of move are tried
// around the end points nearest to each member's ends:
// - 2-opt: a run of the path is reversed, every member in it drawn the
//   other way (only a run of members that may be drawn backwards);
// - Or-opt: a run of one to three members moves elsewhere in the path,
//   as it is or reversed, and a run of any length as it is (members that
//   may not be drawn backwards move so).
// A move is made only when it saves travel, so the path never gets longer
// than the order it started from. Once no move saves travel, kicks use
// the rest of the budget: two runs trade places, the moves repair the path
// around them, and the kick stays only if the path is then shorter; they
// end with the budget or after ten in a row per member found nothing.
//
// Work is counted in units (one candidate move weighed, one member moved),
// not in time: the same group and budget give the same order on any
// machine at any load.

#include <cstdint>
#include <vector>

/// One member of a group's path: its first and last stored point, whether
/// it may be drawn backwards, and whether it is drawn backwards now.
struct TourMember {
  int32_t entity = 0;
  float first_x = 0, first_y = 0, last_x = 0, last_y = 0;
  bool reversible = false;
  bool reversed = false;
};

/// Where the pen stands before the path: the end of the group drawn before.
struct TourStart {
  float x = 0, y = 0;
};

/// Work units this machine does in about a second of the improvement.
constexpr double TOUR_WORK_UNITS_PER_SECOND = 50.0e6;

/// Improves the path `members` (in drawing order) in place: reorders it and
/// sets `reversed`; with a start, the leg from it to the path counts too.
/// Returns the work units used, at most about `budget`.
int64_t improve_tour(std::vector<TourMember>& members, int64_t budget, const TourStart* start = nullptr);

/// The pen-up travel of the path, from each member's end to the next one's start.
double tour_travel(const std::vector<TourMember>& members);
