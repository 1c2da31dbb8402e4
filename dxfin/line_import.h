#pragma once
// Import of LINE, POINT, TRACE, SOLID, 3DLINE and 3DFACE, and the wall
// builder that gives lines, polylines and arcs their thickness. Lines and
// points become line records (type 1), solids and faces face records (type
// 31); a LINE that continues the line record stored last is appended to it.
// The corners of a trace or solid lie in its own coordinate system
// (dxf/ocs.h); a thickness runs along the entity's extrusion direction.
// An entity has as many corners as the highest one whose X group it gives,
// whatever the order of its groups (some programs write 13, 12, 11, 10).
//
// Beyond the file's rules: X and Y of a point without its groups are 0 (the
// DXF default), not what the entity before left; a LINE is not appended
// when its points would not fit the point table (it is stored on its own,
// which the store then refuses with its message), nor across the boundary
// of a block definition, so no entity moves into or out of a block. A face
// of two distinct corners is the line it draws (store_face_or_line), and a
// two-dimensional drawing keeps a thick line, seen from above, as its line
// rather than as upright walls, which would be drawn as nothing.

#include "dxfin/dxf_import.h"

// The kinds of dxf_line_entity and dxf_face_entity.
constexpr int LINE_KIND_LINE = 1;
constexpr int LINE_KIND_POINT = 2;
constexpr int LINE_KIND_TRACE = 3;
constexpr int LINE_KIND_SOLID = 4;
constexpr int FACE_KIND_LINE = 1;
constexpr int FACE_KIND_FACE = 2;

/// LINE, POINT, TRACE or SOLID, with its elevation and thickness.
void dxf_line_entity(DxfImport& import, int kind);
/// 3DLINE or 3DFACE; a face whose fourth corner leaves the plane of the
/// first three becomes two triangles.
void dxf_face_entity(DxfImport& import, int kind);

/// Stores the polygon in the entity at hand as a face record (type 31). One of
/// fewer than three distinct corners (in a two-dimensional drawing: seen
/// from above, as the drawing keeps it) would be dropped, by the store or
/// when the drawing is read again; it is the line it draws instead: a line
/// record through its distinct corners, a single point when they are one.
void store_face_or_line(DxfImport& import);

/// A face of a mesh (MESH, a proxy's shell): in a three-dimensional
/// drawing store_face_or_line; in a two-dimensional one the closed line
/// record of its outline, as a polyface mesh's faces are. The polygon in
/// the entity at hand leaves room for its closing point.
void store_mesh_face(DxfImport& import);

/// In a two-dimensional drawing, walls that rise straight up (the offset
/// of that thickness along the direction has no part across the drawing)
/// are seen edge on: they are the line they stand on, which is stored
/// instead. False in a three-dimensional drawing and without a thickness.
bool walls_seen_edge_on(const DxfImport& import, float thickness, DxfVector direction);

/// Replaces the chain of points in the entity at hand by one face record per
/// segment, each offset by the thickness along the direction. `thickness`
/// is in drawing terms (the negated group 39) and the direction in DXF
/// terms; a direction of length 0 counts as (0, 0, 1). Repeated points are
/// passed over; the chain itself is not stored.
void build_walls(DxfImport& import, float thickness, DxfVector direction);

