#pragma once
// Import of ELLIPSE: the drawing's own ellipses cannot lie in any plane or
// turn any way, so a DXF ellipse, full or partial, becomes a chain of line
// records (type 1) through points on the curve, as densely as the export
// draws the drawing's ellipses: ellipse_step of the larger semi-axis in
// drawing units (the DXF length times 16), in equal steps from the start to
// the end parameter. The points are computed in world coordinates; an
// ELLIPSE has no object coordinate system (its extrusion only says which
// way round it runs).
//
// An ellipse that describes no curve (a major axis of length 0, a ratio of
// 0 or less, values that are not finite) stores nothing and is counted
// among the entities not translated.

#include <vector>

#include "dxfin/dxf_import.h"
#include "dxfin/world_points.h"

/// An elliptical arc: the point at parameter t is centre + cos t * major +
/// sin t * minor, from `start` over `sweep` (radians, counter-clockwise for
/// a positive sweep).
struct WorldEllipseArc {
  WorldPoint centre;
  WorldPoint major;
  WorldPoint minor;
  double start = 0.0;
  double sweep = 0.0;
};

/// The counter-clockwise sweep from `start` to `end` in radians, in
/// (0, 2 pi]: an end at or before the start, or a turn or more beyond it,
/// is taken modulo a full turn, and no sweep at all is a full turn.
double counter_clockwise_sweep(double start, double end);

/// Appends the arc's points, its start and end included; a full turn ends
/// exactly on its start point.
void append_ellipse_points(const WorldEllipseArc& arc, std::vector<WorldPoint>& chain);

/// ELLIPSE (groups 10/20/30 centre, 11/21/31 major axis end relative to it,
/// 40 ratio, 41 and 42 start and end parameters, 210/220/230 extrusion).
void dxf_ellipse_entity(DxfImport& import, int kind);
