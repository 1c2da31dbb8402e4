#pragma once
// Import of ARC and CIRCLE. Both become three-point arcs (type 16: centre,
// start point, end point; a circle's start and end coincide), with a fourth
// point that fixes the plane in three-dimensional output. A thickness adds
// walls along the arc, offset along the extrusion direction.
//
// The centre lies in the entity's own coordinate system (dxf/ocs.h), which
// the extrusion direction fixes. An arc whose plane is level stays a
// three-point arc; seen from above, one whose extrusion points down runs
// clockwise, so its start and end change places. An arc in a tilted plane
// cannot be a three-point arc of the drawing: it becomes a line record (type
// 1) following the arc (see arc_points).
//
// Beyond the file's rules: a centre without its X or Y group lies at 0 (the
// DXF default), not where the entity before left it; an ARC or CIRCLE cut
// short by the end of the file is not kept.

#include "dxf/ocs.h"
#include "dxfin/dxf_import.h"

/// ARC or CIRCLE (the same importer: a CIRCLE has no angle groups). An arc
/// whose start point is its centre (radius 0) is not stored, but its
/// thickness still gives walls.
void dxf_arc_entity(DxfImport& import, int kind);

/// A circular arc counter-clockwise in an entity's own plane, in that
/// plane's coordinates (Z the drawing's way, elevation included).
struct PlaneArc {
  ChainPoint centre;
  ChainPoint start;
  ChainPoint end;
  float radius = 0.0f;
  /// Radians; equal for a circle.
  float start_angle = 0.0f;
  float end_angle = 0.0f;
};

/// Stores the arc as the ARC importer does (a three-point arc, or a line
/// record in a tilted plane), with walls when import.thickness is not 0,
/// on the current layer with the colour and line type of the entity at hand.
void store_plane_arc(DxfImport& import, const PlaneArc& arc, const Ocs& ocs);

/// Replaces the points of `e` with points along a circular arc in the
/// drawing plane, counter-clockwise from start to end (radians; a full turn
/// when they are equal), in the export's finest ellipse step (pi / 95, at
/// most 191 points a turn), each at the centre's Z. False, and `e` left alone, for a
/// radius not above 0.
bool arc_points(Entity& e, ChainPoint centre, float radius, float start, float end);

/// The walls of the arc in points 1 to 3 of the entity at hand (centre, start,
/// end), counter-clockwise from start to end (a circle all round), at the
/// centre's Z, offset by import.thickness along import.extrusion. A start
/// point on the centre makes a circle of radius 0.01. Nothing when the
/// thickness is 0, nor for walls seen edge on in a two-dimensional drawing
/// (walls_seen_edge_on: they are the arc). The points of the entity at hand
/// are replaced.
void build_arc_walls(DxfImport& import);
