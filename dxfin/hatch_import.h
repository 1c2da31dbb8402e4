#pragma once
// Import of HATCH: the drawing format has no fills, so each boundary path of
// a hatch becomes its closed outline, a chain of line records (type 1):
// polyline paths with their bulges, and edge paths of lines, circular arcs,
// elliptical arcs and splines, the edges joined end to end (reversed where
// a file gives one the other way round). Arcs and ellipses are drawn at the
// export's ellipse step, splines where they bend (spline_curve.h). The
// boundaries lie in the hatch's object coordinate system at its elevation.
// The fill itself, its pattern and its seed points are passed over; the
// report counts the hatches imported as outlines.
//
// Edges that do not join up are stored as the open pieces they make. A
// hatch with no boundary that gives a line is counted among the entities
// not translated.

#include "dxfin/dxf_import.h"

/// HATCH (groups 30 elevation, 91 the boundary paths and their data,
/// 210/220/230 extrusion).
void dxf_hatch_entity(DxfImport& import, int kind);
