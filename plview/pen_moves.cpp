/*
 * Walks the stored entities in order, pairing each one's first point with the last point of the
 * entity kept before it, and adds up the plan lengths of the resulting moves.
 */
#include "plview/pen_moves.h"

#include <cmath>

#include "format/record_types.h"

std::vector<TravelMove> pen_up_moves(DrawingStore& store) {
  std::vector<TravelMove> moves;
  bool have_end = false;
  ChainPoint end;
  constexpr uint16_t FIELDS = (1u << entity_field::TYPE_CODE) | (1u << entity_field::POINT_COUNT) |
                              (1u << entity_field::FIRST_POINT_INDEX);
  for (int32_t entity = 1; entity <= store.entity_count; ++entity) {
    EntityRecord record;
    read_entity(store.tables, entity, FIELDS, record);
    if (record.type_code == TYPE_MESH_HEADER || record.point_count == 0) continue;
    ChainPoint start;
    read_point(store.tables.points, record.first_point_index, start.x, start.y, start.z);
    // Compares in plan only, so a change of z alone makes no move. The first entity has no end to
    // come from, and skipped entities leave end as it was.
    if (have_end && (start.x != end.x || start.y != end.y)) moves.push_back({end, start});
    read_point(store.tables.points, record.first_point_index + record.point_count - 1u, end.x, end.y, end.z);
    have_end = true;
  }
  return moves;
}

double pen_up_travel(const std::vector<TravelMove>& moves) {
  double travel = 0.0;
  for (const TravelMove& move : moves) {
    travel += std::hypot(static_cast<double>(move.to.x) - move.from.x, static_cast<double>(move.to.y) - move.from.y);
  }
  return travel;
}
