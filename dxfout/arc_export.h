#pragma once
// Circles, arcs and ellipses. A three-point arc (type 16: centre, start, end)
// is drawn as one circle or arc. The elliptical types have no DXF
// entity of this level: type 2 (a closed ellipse), 5 (an arc clockwise) and
// 7 (an arc counter-clockwise) are fitted to an ellipse and drawn as a
// polyline through points along it, spaced by the size of the curve.

#include "dxf/ellipse_approximation.h"
#include "dxfout/entity_export.h"

/// Type 16, and the arcs and circles of the dimensions. Reads points 1
/// (centre), 2 (start) and 3 (end) of the entity: a circle when start
/// and end have equal X and Y (Z is not compared), else an arc running
/// counter-clockwise from the direction of the start to that of the end,
/// both angles as direction_angle gives them (-90 .. 270 degrees). The
/// radius is the distance in space from centre to start. A point count
/// below 3 writes nothing: the caller must set it.
void export_arc(ExportTarget& target, const Entity& e);

/// Types 2, 5 and 7. Point 1 is the centre; the first axis runs to point 2
/// (to point 6 when there are 6 or more points, a four-point entity's point 4
/// being its axis point); the second axis is |centre, point 7|, or is fitted
/// through point 3 (through point 2 when point 3 lies on the axis line).
/// Arcs run from point 2 to point 3, type 5 clockwise, type 7
/// counter-clockwise; type 2 is the whole ellipse, from point 2 round.
/// Rejected, writing nothing: no points; an arc of fewer than 3 points, or
/// of fewer than 7 whose points 2 and 3 coincide; a fitting point on the axis
/// line of a 2- or 3-point entity; a fitting point beyond the end of the
/// axis; a second axis of no length. The points take the centre's Z.
void export_ellipse(ExportTarget& target, const Entity& e);
