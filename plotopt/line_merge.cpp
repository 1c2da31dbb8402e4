/*
 * Marks the line records that can be written as a continuation of the one before them.
 * plan_line_merges walks the entities in writing order, grows a joined record while the next line
 * is drawn alike and starts where the record ends, and sets plot_joined for each entity taken in.
 * The marks hold only for the order and directions found at the call, so both must be settled
 * first.
 */
#include "plotopt/line_merge.h"

#include <cstring>

#include "format/record_types.h"
#include "plotopt/plot_writer.h"

namespace {
/// What decides whether two line records may become one.
struct LineEnds {
  bool line = false;
  uint8_t layer = 0, colour = 0;
  int8_t line_type = 0;
  float attribute_1 = 0, attribute_2 = 0;
  int points = 0;
  float start_x = 0, start_y = 0, end_x = 0, end_y = 0;
};

LineEnds read_line_ends(PlotStore& store, int32_t entity, bool backwards) {
  EntityRecord record;
  read_entity(store.tables, entity, ENTITY_ALL_FIELDS, record);
  LineEnds ends;
  ends.line = record.type_code == TYPE_LINE && record.point_count > 0 && record.line_type >= 0;
  ends.layer = static_cast<uint8_t>(record.layer);  // plotopt keeps layers 0 to 255
  ends.colour = record.colour;
  ends.line_type = record.line_type;
  ends.attribute_1 = record.attribute_1;
  ends.attribute_2 = record.attribute_2;
  ends.points = record.point_count;
  // Without points there is no first or last to read, and the subtraction below would give an
  // index before first.
  if (record.point_count == 0) return ends;
  const uint32_t first = record.first_point_index;
  const uint32_t last = first + record.point_count - 1u;
  read_point(store.tables.points, backwards ? last : first, ends.start_x, ends.start_y);
  read_point(store.tables.points, backwards ? first : last, ends.end_x, ends.end_y);
  return ends;
}

// Compares the bits, so 0.0 and -0.0 count as different and identical NaN patterns as the same.
bool same_value(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool drawn_alike(const LineEnds& a, const LineEnds& b) {
  return a.line && b.line && a.layer == b.layer && a.colour == b.colour && a.line_type == b.line_type &&
         same_value(a.attribute_1, b.attribute_1) && same_value(a.attribute_2, b.attribute_2);
}
}  // namespace

void plan_line_merges(Optimizer& optimizer) {
  PlotStore& store = optimizer.store;
  optimizer.plot_joined.assign(static_cast<size_t>(store.entity_count) + 1, 0);
  const std::vector<int32_t> sequence = plot_write_sequence(optimizer);
  LineEnds record;  // the record being written, joined so far
  for (size_t i = 0; i < sequence.size(); ++i) {
    const int32_t entity = sequence[i];
    const LineEnds next = read_line_ends(store, entity, optimizer.plot_reversed[static_cast<size_t>(entity)] != 0);
    const bool touches = i > 0 && drawn_alike(record, next) && next.start_x == record.end_x &&
                         next.start_y == record.end_y && record.points + next.points - 1 <= PlotEntity::MAX_POINTS;
    if (!touches) {
      record = next;
      continue;
    }
    optimizer.plot_joined[static_cast<size_t>(entity)] = 1;
    // The shared point counts once: 3 points and 4 points join into 6. Moving the end as well lets
    // a third line be tested against the whole joined record.
    record.points += next.points - 1;
    record.end_x = next.end_x;
    record.end_y = next.end_y;
  }
}
