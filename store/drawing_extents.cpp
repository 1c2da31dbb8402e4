/*
 * Computes the bounding box of a stored drawing. compute_extents hands the store's tables to
 * table_extents together with the rule for points to leave out. That function seeds the box with
 * the first stored point and then widens it entity by entity in store order. The dimension is a
 * template parameter, so a 2D table takes the same path with Z fixed at 0.
 */
#include "store/drawing_extents.h"

#include <limits>

#include "format/record_types.h"

namespace {
// The else branches rely on min <= max, which the seeding with one point sets up: a value below
// the minimum cannot also lie above the maximum.
void include_point(DrawingExtents& e, float x, float y, float z) {
  if (x < e.min_x) {
    e.min_x = x;
  } else if (x > e.max_x) {
    e.max_x = x;
  }
  if (y < e.min_y) {
    e.min_y = y;
  } else if (y > e.max_y) {
    e.max_y = y;
  }
  if (z < e.min_z) {
    e.min_z = z;
  } else if (z > e.max_z) {
    e.max_z = z;
  }
}

template <int Dimensions>
void point_at(StoreTables<Dimensions>& tables, uint32_t index, float& x, float& y, float& z) {
  if constexpr (Dimensions == 3) {
    read_point(tables.points, index, x, y, z);
  } else {
    read_point(tables.points, index, x, y);
    z = 0.0f;
  }
}

uint32_t translator_points_left_out(const EntityRecord& record) {
  switch (record.type_code) {
    case TYPE_FACE_BY_EDGES:
    // The largest count makes the caller's loop start past any point count, so none of these
    // points are read.
    case TYPE_MESH_HEADER: return std::numeric_limits<uint32_t>::max();
    case TYPE_FULL_ELLIPSE:
    case TYPE_CLOCKWISE_ARC:
    case TYPE_ELLIPSE_ARC:
    case TYPE_ARC:
      // Judged by the entity's place in the point table rather than by its own count.
      return record.first_point_index >= 5 ? 3 : 1;
    default: return 0;
  }
}
}  // namespace

template <int Dimensions>
DrawingExtents table_extents(StoreTables<Dimensions>& tables, int32_t entity_count, uint32_t point_count,
                             PointsLeftOut left_out) {
  DrawingExtents extents;
  if (point_count == 0) return extents;
  float x = 0, y = 0, z = 0;
  point_at(tables, 0, x, y, z);
  // The seed counts even when its entity leaves that point out.
  extents = {x, x, y, y, z, z};
  // Just these three fields are read, so a left_out function may look at no others.
  constexpr uint16_t FIELDS = (1u << entity_field::TYPE_CODE) | (1u << entity_field::POINT_COUNT) |
                              (1u << entity_field::FIRST_POINT_INDEX);
  for (int32_t entity = 1; entity <= entity_count; ++entity) {
    EntityRecord record;
    read_entity(tables, entity, FIELDS, record);
    const uint32_t skipped = left_out(record);
    // An arc with 4 points from index 5 skips 3 and adds index 8 alone.
    for (uint32_t i = skipped; i < record.point_count; ++i) {
      point_at(tables, record.first_point_index + i, x, y, z);
      include_point(extents, x, y, z);
    }
  }
  return extents;
}

template DrawingExtents table_extents<2>(StoreTables<2>&, int32_t, uint32_t, PointsLeftOut);
template DrawingExtents table_extents<3>(StoreTables<3>&, int32_t, uint32_t, PointsLeftOut);

DrawingExtents compute_extents(DrawingStore& store) {
  return table_extents(store.tables, store.entity_count, store.point_count, translator_points_left_out);
}
