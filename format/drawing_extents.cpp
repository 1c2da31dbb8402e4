#include "format/drawing_extents.h"

#include "format/record_types.h"

namespace {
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

}  // namespace

DrawingExtents compute_extents(DrawingStore& store) {
  DrawingExtents extents;
  if (store.point_count == 0) return extents;
  float x = 0, y = 0, z = 0;
  read_point(store.tables.points, 0, x, y, z);
  extents = {x, x, y, y, z, z};
  for (int32_t entity = 1; entity <= store.entity_count; ++entity) {
    EntityRecord record;
    read_entity(store.tables, entity, ENTITY_ALL_FIELDS, record);
    if (record.type_code == TYPE_FACE_BY_EDGES) continue;
    int64_t first = record.first_point_index;
    const int64_t last = first + record.point_count - 1;
    switch (record.type_code) {
      case TYPE_FULL_ELLIPSE: case TYPE_CLOCKWISE_ARC: case TYPE_ELLIPSE_ARC: case TYPE_ARC:
        // The leading defining points of arcs and ellipses, judged by the
        // entity's place in the point table rather than by its own count.
        first += first >= 5 ? 3 : 1;
        break;
      default:
        break;
    }
    // A mesh header's count is its rows, not points.
    if (record.type_code == TYPE_MESH_HEADER) continue;
    for (int64_t i = first; i <= last; ++i) {
      read_point(store.tables.points, static_cast<uint32_t>(i), x, y, z);
      include_point(extents, x, y, z);
    }
  }
  return extents;
}
