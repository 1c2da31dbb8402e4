#pragma once
// Import of TOLERANCE, a feature control frame: rows of boxes side by
// side, each holding one part of its text. The text (group 1) gives the
// rows apart by "^J" and the boxes of a row apart by "%%v"; a geometric
// symbol of the GDT font ({\Fgdt;j}) becomes the short name of what it
// stands for ("POS" for position), as the drawing's characters hold no
// such symbols. The first row's boxes start at the insertion point (group
// 10), at the middle of their height, along the direction of group 11;
// a box is twice the text height high (the text height and the gap of
// its dimension style, group 3) and as wide as its text and a gap each
// side, at least as wide as it is high.

#include "dxfin/dxf_import.h"

void dxf_tolerance_entity(DxfImport& import, int kind);
