/*
 * Adds up pen-up distance and colour changes by walking a sequence of entities and carrying the
 * previous end point and colour along. The stored-order variant builds the sequence 1 to
 * entity_count and uses the same walk, so both figures compare directly.
 */
#include "plotopt/pen_travel.h"

#include <cmath>

PenTravel measure_pen_travel(PlotStore& store, const std::vector<int32_t>& sequence,
                             const std::vector<uint8_t>& reversed) {
  PenTravel result;
  bool first = true;
  float end_x = 0, end_y = 0;
  uint8_t colour = 0;
  for (const int32_t entity : sequence) {
    EntityRecord record;
    read_entity(store.tables, entity,
                (1u << entity_field::POINT_COUNT) | (1u << entity_field::FIRST_POINT_INDEX) |
                    (1u << entity_field::COLOUR),
                record);
    // An entity beyond the end of reversed counts as forward, which is what lets callers pass an
    // empty list.
    const bool backwards = static_cast<size_t>(entity) < reversed.size() && reversed[static_cast<size_t>(entity)];
    const uint32_t first_point = record.first_point_index;
    // Inclusive: 3 points from index 10 end at 12.
    const uint32_t last_point = record.first_point_index + record.point_count - 1u;
    float start_x = 0, start_y = 0, next_end_x = 0, next_end_y = 0;
    read_point(store.tables.points, backwards ? last_point : first_point, start_x, start_y);
    read_point(store.tables.points, backwards ? first_point : last_point, next_end_x, next_end_y);
    // The first entity has no predecessor, so the way to it and its colour are not counted.
    if (!first) {
      result.travel += std::hypot(static_cast<double>(start_x) - end_x, static_cast<double>(start_y) - end_y);
      if (record.colour != colour) ++result.pen_changes;
    }
    first = false;
    end_x = next_end_x;
    end_y = next_end_y;
    colour = record.colour;
  }
  return result;
}

PenTravel measure_stored_pen_travel(PlotStore& store) {
  std::vector<int32_t> sequence(static_cast<size_t>(store.entity_count));
  for (int32_t e = 1; e <= store.entity_count; ++e) sequence[static_cast<size_t>(e - 1)] = e;
  return measure_pen_travel(store, sequence, {});
}
