#pragma once
// Faces (type 31): closed planar polygons in space of up to 200 corners. DXF
// of this level has faces of three or four corners only, so a polygon that is
// a fan as seen from its first corner is drawn as quadrilaterals sharing
// that corner, (1 2 3 4), (1 4 5 6), ..., the last one a triangle when the
// corner count is even; any other polygon is drawn as its outline.

#include "dxfout/entity_export.h"

/// Whether every triangle (1, k, k + 1) for k = 2 .. count - 2 turns the same
/// way as seen from corner 1, in plan (X and Y). Collinear corners count as
/// turning by less than half a turn. The triangle that closes on a repeated
/// last point is not examined. Needs at least 3 points.
bool is_fan_from_first(const Entity& e);

/// Points 1 to 4 of the entity as one face, or, with a point count below
/// 4, points 1 to 3 and point 1 again.
void write_3dface(ExportTarget& target, const Entity& e);

/// Type 31. A polygon that is not a fan from its first corner goes to
/// export_line (one polyline through all its stored points, or lines for a
/// negative line type); so does one of fewer than three corners. Otherwise a
/// last point equal to the first is dropped and the corners are drawn as
/// faces.
void export_face(ExportTarget& target, const Entity& e);
