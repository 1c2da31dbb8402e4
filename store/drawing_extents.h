#pragma once
// The extents of a stored drawing, as the DXF header and the drawing
// header lines give them: from the first stored point, every point of the
// entities in store order but the defining points a program leaves out.

#include <cstdint>

#include "store/drawing_store.h"
#include "store/expanded_tables.h"

struct DrawingExtents {
  float min_x = 0, max_x = 0, min_y = 0, max_y = 0, min_z = 0, max_z = 0;
};

/// How many of an entity's leading points the extents leave out (all of
/// them for an entity whose points are no part of the drawing).
using PointsLeftOut = uint32_t (*)(const EntityRecord& record);

/// Extents over the points of entities 1 to entity_count; all 0 without points.
template <int Dimensions>
DrawingExtents table_extents(StoreTables<Dimensions>& tables, int32_t entity_count, uint32_t point_count,
                             PointsLeftOut left_out);

/// dxftrans's extents: type 30 and mesh headers (whose count is rows) are
/// left out whole; types 2, 5, 7 and 16 leave out their leading defining
/// points: 1, or 3 when the entity's first point index is 5 or more.
DrawingExtents compute_extents(DrawingStore& store);

extern template DrawingExtents table_extents<2>(StoreTables<2>&, int32_t, uint32_t, PointsLeftOut);
extern template DrawingExtents table_extents<3>(StoreTables<3>&, int32_t, uint32_t, PointsLeftOut);
