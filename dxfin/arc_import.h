#pragma once
// Import of ARC and CIRCLE. Both become three-point arcs (type 16: centre,
// start point, end point; a circle's start and end coincide), with a fourth
// point that fixes the plane in three-dimensional output. A thickness adds
// walls along the arc; the extrusion direction is used for the walls only,
// the arc itself lies in the X-Y plane of the DXF coordinates as they stand.
//
// Beyond the file's rules: a centre without its X or Y group lies at 0 (the
// DXF default), not where the entity before left it; an ARC or CIRCLE cut
// short by the end of the file is not kept.

#include "dxfin/dxf_import.h"

/// ARC or CIRCLE (the same importer: a CIRCLE has no angle groups). An arc
/// whose start point is its centre (radius 0) is not stored, but its
/// thickness still gives walls.
void dxf_arc_entity(DxfImport& import, int kind);

/// The walls of the arc in points 1 to 3 of current_entity (centre, start,
/// end), counter-clockwise from start to end (a circle all round), at the
/// centre's Z, offset by import.thickness along import.extrusion. A start
/// point on the centre makes a circle of radius 0.01. Nothing when the
/// thickness is 0. The points of current_entity are replaced.
void build_arc_walls(DxfImport& import);
