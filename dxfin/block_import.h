#pragma once
// Import of block references (INSERT, and DIMENSION with its anonymous
// block) and of REPEAT ... ENDREP arrays. A reference is stored as a type
// 88 entity (its form is told in block_conversion.h); the block conversion
// replaces it after the file is read. An INSERT's insertion point and
// rotation lie in its own coordinate system (dxf/ocs.h). An INSERT with
// column and row counts (groups 70, 71) is an array: one reference per
// copy, spaced by groups 44 and 45 along its rotated axes. An ENDREP
// copies the entities stored since its REPEAT in a rectangular array.
//
// Beyond the file's rules: an INSERT without groups 10 or 20 is inserted
// at 0 (the DXF default), and an ENDREP without its counts or spacings
// makes one column and one row spaced 0, not what the entity before left.
// REPEATs nested deeper than 21 levels, and ENDREPs without a REPEAT, copy
// nothing; an array stops at the first copy the store refuses for lack of
// room, since every further one would be refused too.

#include <string>

#include "dxfin/dxf_import.h"
#include "dxfin/world_points.h"

void dxf_insert_entity(DxfImport& import, int kind);
/// DIMENSION (kind DIMENSION_KIND_PLAIN), and the dimensions of current
/// files drawn by blocks alike (ARC_DIMENSION, LARGE_RADIAL_DIMENSION:
/// DIMENSION_KIND_BLOCK_ONLY). A plain DIMENSION without a block (no group
/// 2, or a name no BLOCK of the file defined before its entities) is drawn
/// from its definition points (dimension_drawing.h).
constexpr int DIMENSION_KIND_PLAIN = 0;
constexpr int DIMENSION_KIND_BLOCK_ONLY = 1;
void dxf_dimension_entity(DxfImport& import, int kind);
/// ACAD_TABLE: its lines and texts lie in the anonymous block it names,
/// drawn at its insertion point as by an INSERT.
void dxf_table_entity(DxfImport& import, int kind);
/// Stores a reference to the block at the insertion point (world terms),
/// scaled alike in X, Y and Z and turned about the world Z axis (radians),
/// as the entities drawn with blocks (arrowheads, leaders' contents) place
/// them; false when the store refused it.
bool store_block_reference(DxfImport& import, const std::string& name, const WorldPoint& insertion, double scale,
                           double rotation);

/// Opens a REPEAT level: the entities stored from here on are repeated.
void dxf_repeat_entity(DxfImport& import, int kind);
void dxf_endrep_entity(DxfImport& import, int kind);
