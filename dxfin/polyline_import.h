#pragma once
// Import of POLYLINE with its VERTEX entities and closing SEQEND, and of
// LWPOLYLINE, whose vertices it holds itself; both go the same way.
//
// A plain polyline becomes line records (type 1) for its runs of straight
// segments and one three-point arc (type 16) for each bulged segment, as the
// ARC importer stores it; a closed polyline (flag 1) gets its closing
// segment back to the first vertex, bulged by the last vertex's bulge. A
// curve-fit or spline-fit polyline (flags 2, 4) becomes one smooth curve
// (type 4) through its fitted vertices, without the spline's frame control
// points. A record holds at most 200 points: a longer run goes on in the
// next record from the last point of the one before. With a thickness
// given by a VERTEX (or an LWPOLYLINE)
// the runs and arcs get walls. A 2-D polyline's vertices lie in its own
// coordinate system (dxf/ocs.h), in the plane at the elevation its header's
// point gives (Z of group 30; when that is 0, each vertex's own Z); a 3-D
// one (flag 8) has world coordinates and straight segments.
//
// A polygon mesh (flag 16) becomes a mesh header (type 32) and one row
// record (type 33) per row. A polyface mesh (flag 64) becomes one face
// record (type 31) per face, in two-dimensional output its outline as a line
// record.
//
// The polyline's colour and line type are those of its header (and its
// layer): the layer lookup of a vertex does not change them.
//
// Beyond the file's rules: a vertex without its Y or Z groups lies at Y 0
// or Z 0 (the DXF default); a VERTEX without any coordinate group is passed
// over; a POLYLINE whose header is followed by SEQEND stores nothing; a
// mesh whose size the drawing cannot hold (M or N below 1, N above 200
// points a row, M above 255 rows) is passed over whole, vertices included.

#include "dxfin/dxf_import.h"

/// POLYLINE: the header, then the vertices as a plain polyline or a mesh;
/// returns after the SEQEND's groups (or at the code-0 group that ended an
/// unterminated polyline, whose last run is then not stored).
void dxf_polyline_entity(DxfImport& import, int kind);

/// LWPOLYLINE: the same drawing entities as a POLYLINE with the same
/// vertices, bulges, closed flag, elevation, thickness and extrusion.
void dxf_light_polyline_entity(DxfImport& import, int kind);
