#pragma once
// The extents of a stored drawing, as the DXF header and the drawing
// header line give them.

#include "format/drawing_store.h"

struct DrawingExtents {
  float min_x = 0, max_x = 0, min_y = 0, max_y = 0, min_z = 0, max_z = 0;
};

/// Starts from the first stored point and takes in every entity's points
/// but those of type 30 and mesh headers (whose count is rows), and but the
/// leading defining points of types 2, 5, 7 and 16: 1, or 3 when the
/// entity's first point index is 5 or more. All 0 without points.
DrawingExtents compute_extents(DrawingStore& store);
