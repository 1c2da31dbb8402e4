#pragma once
// Import of LEADER and MULTILEADER, the arrows that point from a note at
// what it notes.
//
// LEADER: the line through its vertices (group 10/20/30, world terms), or
// the spline fitted through them (group 72 = 1); a hook line of the
// text's width and the style's gap after the last vertex for a text
// annotation with a hook line (group 75); and the arrowhead of its
// dimension style (group 3) at the first vertex when group 71 asks for one.
// Its text is an MTEXT of its own, imported as such.
//
// MULTILEADER: its content, the paragraph text or the block of its context
// data, and for each of its leaders each leader line: the line's vertices,
// the leader's landing point and, for a text attached at its side, the
// dogleg; straight, or a spline, or nothing (group 170 = 0); the arrowhead
// of its own (group 342) or the closed filled one at the line's start,
// the line beginning behind it.

#include "dxfin/dxf_import.h"

void dxf_leader_entity(DxfImport& import, int kind);
void dxf_multileader_entity(DxfImport& import, int kind);
