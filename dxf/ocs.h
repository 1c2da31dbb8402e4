#pragma once
// Object coordinate systems: the DXF entities that lie in a plane of their
// own (arcs, circles, texts, solids, traces, 2-D polylines, block
// references) give their points in a system whose Z axis is the entity's
// extrusion direction (groups 210, 220, 230). The arbitrary-axis rule of
// the DXF format fixes its X and Y axes: when the extrusion lies within
// 1/64 of the world Z axis, X is world Y crossed with the extrusion,
// otherwise world Z crossed with it; Y completes a right-handed system.
//
// Everything here is in DXF terms (Z as the DXF file has it), except
// ocs_to_drawing, which works on the points of a drawing entity, whose Z
// points the other way.

#include "dxf/geometry.h"
#include "store/drawing_store.h"

struct Ocs {
  /// The unit axes in world coordinates.
  Normal x_axis{1.0f, 0.0f, 0.0f};
  Normal y_axis{0.0f, 1.0f, 0.0f};
  Normal z_axis{0.0f, 0.0f, 1.0f};
  /// The extrusion is the world Z axis: points stand as they are.
  bool is_world = true;
  /// The Z axis is the world Z axis or its opposite: the entity's plane is
  /// level. Seen from above, an opposite one draws the entity mirrored.
  bool is_level = true;
  bool is_upside_down = false;
};

/// The system of an extrusion direction (any length). A direction of length
/// 0, or one that is not finite, is the world Z axis; so is any (0, 0, z)
/// with z above 0, exactly.
Ocs ocs_for_extrusion(float ex, float ey, float ez);

/// A point given in the system, in world coordinates.
ChainPoint ocs_to_world(const Ocs& ocs, ChainPoint p);

/// Points first to last of a drawing entity, given in the system, to world
/// coordinates; the drawing's Z is negated on the way in and out. Nothing
/// changes for the world system.
void ocs_to_drawing(const Ocs& ocs, Entity& e, int first, int last);
