#pragma once
// Import of POLYLINE with its VERTEX entities and closing SEQEND. A plain
// polyline becomes chains: line records (type 1) for runs of straight
// segments and smooth curves (type 4) for runs of bulged ones, neighbouring
// runs sharing their end vertex; with a thickness from a vertex the runs
// become walls instead. A polygon mesh (flag 16) becomes a mesh header
// (type 32) and one row record (type 33) per row.
//
// Beyond the file's rules: a vertex without its Y or Z groups lies at Y 0
// or Z 0 (the DXF default), not where an earlier run left that point; a
// POLYLINE whose header is followed by SEQEND stores nothing; a mesh whose
// size the drawing cannot hold (M or N below 1, N above 200 points a row,
// M above 255 rows) is passed over whole, vertices included.

#include "dxfin/dxf_import.h"

/// POLYLINE: the header, then the vertices as a plain polyline or a mesh;
/// returns after the SEQEND's groups (or at the code-0 group that ended an
/// unterminated polyline).
void dxf_polyline_entity(DxfImport& import, int kind);

/// The vertices of a plain polyline, entered with the first VERTEX's
/// code-0 group passed over.
void dxf_polyline_vertices(DxfImport& import);

/// The vertices of a polygon mesh of `rows` rows of `columns` vertices,
/// entered as dxf_polyline_vertices is.
void dxf_mesh_vertices(DxfImport& import, int rows, int columns);
