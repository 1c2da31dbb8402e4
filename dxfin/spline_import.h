#pragma once
// Import of SPLINE: the drawing's own smooth curve (type 4) bends its own
// way through its points, so a DXF spline becomes a chain of line records
// (type 1) through points along the curve (spline_curve.h): by its control
// points, knots and weights, or, when it has none, through its fit points as
// CAD programs lay a cubic curve through them. A long chain is split into
// records of 200 points, each starting on the last point of the one before.
// A SPLINE is given in world coordinates.
//
// A spline with neither two control points nor two distinct fit points
// stores nothing and is counted among the entities not translated.

#include "dxfin/dxf_import.h"

/// SPLINE (groups 71 degree, 40 knots, 41 weights, 10/20/30 control points,
/// 11/21/31 fit points, 12/22/32 and 13/23/33 start and end tangents).
void dxf_spline_entity(DxfImport& import, int kind);
