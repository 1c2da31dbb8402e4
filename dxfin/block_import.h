#pragma once
// Import of block references (INSERT, and DIMENSION with its anonymous
// block) and of REPEAT ... ENDREP arrays. A reference is stored as a type
// 88 entity whose text is the block name, point 1 the insertion point,
// point 2 the three scale factors and attribute 2 the rotation in radians;
// the block conversion replaces it after the file is read. An ENDREP
// copies the entities stored since its REPEAT in a rectangular array.
//
// Beyond the file's rules: an INSERT without groups 10 or 20 is inserted
// at 0 (the DXF default), and an ENDREP without its counts or spacings
// makes one column and one row spaced 0, not what the entity before left.
// REPEATs nested deeper than 21 levels, and ENDREPs without a REPEAT, copy
// nothing; an array stops at the first copy the store refuses for lack of
// room, since every further one would be refused too.

#include "dxfin/dxf_import.h"

void dxf_insert_entity(DxfImport& import, int kind);
void dxf_dimension_entity(DxfImport& import, int kind);
/// Opens a REPEAT level: the entities stored from here on are repeated.
void dxf_repeat_entity(DxfImport& import, int kind);
void dxf_endrep_entity(DxfImport& import, int kind);
