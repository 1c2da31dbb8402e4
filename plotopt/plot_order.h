#pragma once
// The pen-travel order of plotopt: the entities grouped by layer and colour
// (pen) with a shell sort, then chained within each group so that each
// entity starts as near as possible to where the one before it ended.
//
// The order is exactly that of the plain procedure: the diminishing-
// increment insertion sort, whose "less or equal" moves an entity past
// others of the same key, and the chaining that compares every unplaced
// entity of the group, by single-precision squared distance, with a strict
// "less than". Its cost is not: each pass of the sort is done as a sort of
// each of its interleaved sequences (an insertion sort with "less or equal"
// leaves entities of equal keys in the reverse of their order before the
// pass), and the chaining of large groups asks a k-d tree of the unplaced
// start points (chain_search.h).
//
// With reverse_lines set, a line record (type 1) may also be entered at its
// last point and is then written backwards (not one of a negative line type
// and an odd point count, which backwards pairs its points otherwise); the
// first entity of a group never is, and the step runs also for the last
// entity of a group, to choose its direction.
//
// A group whose chained order is longer in pen-up travel than its
// entities in input order keeps the input order (the plain procedure
// could lengthen the path: its chaining starts wherever the sort left the
// group's first entity).
//
// With tour set (--tour), the order of reverse_lines is the start: each
// group, taken in the order the writer writes them and starting where the
// one before it ended, is improved as a path (plot_tour.h) within its
// share of the work budget, and keeps its input order where that is still
// shorter. Should the legs between groups lengthen the drawing beyond the
// start's travel, the start's order stays. With merge_lines set, the
// touching line records of the final order are planned for joining
// (line_merge.h).

#include <cstdint>
#include <vector>

#include "plotopt/optimizer.h"

/// Which entities may be written with their points in reverse order.
enum class Reversal {
  NONE,
  /// --reverse: line records (type 1).
  LINES,
  /// --tour: line records and smooth curves (type 4).
  LINES_AND_CURVES,
};

/// Whether the entity draws the same picture with its points reversed: a
/// line record, and with LINES_AND_CURVES a smooth curve, unless a negative
/// line type makes it pairs of points that reversal would pair otherwise.
bool may_draw_backwards(const EntityRecord& record, Reversal reversal);

/// Fills plot_order (positions 1 to the entity count), plot_key and
/// plot_reversed for the drawing in the store.
void optimize_plot_order(Optimizer& optimizer);

/// The group at positions first to last (inclusive) of plot_order takes
/// its entities' input order, none reversed, when its order is longer in
/// pen-up travel: no order plotopt makes draws a group worse than the
/// drawing did.
void keep_input_order_where_shorter(Optimizer& optimizer, int32_t first, int32_t last);

/// The sort step alone: order holds entity numbers at positions 1 to n,
/// key is indexed by entity number.
void sort_plot_order(std::vector<int32_t>& order, const std::vector<int16_t>& key);

/// The key of an entity: layer x 256 + colour, as a signed 16-bit number.
int16_t plot_key_of(uint8_t layer, uint8_t colour);
