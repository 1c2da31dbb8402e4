#pragma once
// Import of MTEXT: a paragraph text becomes one drawing text (type 3) per
// line of its plain text (mtext_plain_text.h), each placed as the TEXT
// import places a text: the start of its baseline, its end (the drawing's
// length of the line) and the top of its first character.
//
// The lines run along the text direction (group 11/21/31 in world terms,
// else the rotation of group 50 in degrees in the object coordinates of the
// extrusion), one below the other at 5/3 of the text height (group 40)
// times the line spacing factor (group 44). The attachment point (group 71:
// 1 to 9, top left to bottom right) is where the insertion point lies on
// the block of lines: the top of the first line, its middle or the
// baseline of the last, and each line's start, middle or end. With a
// reference width (group 41) a line longer than that width in the drawing's
// characters is wrapped at its blanks. Empty lines take their place but
// store nothing. The groups of an embedded object (after group 101) are
// passed over, as are the column and background groups.

#include "dxfin/dxf_import.h"

/// MTEXT (groups 1 and 3 the text, 10/20/30 insertion point, 40 height,
/// 41 reference width, 44 line spacing, 50 rotation, 71 attachment point,
/// 11/21/31 text direction, 210/220/230 extrusion).
void dxf_mtext_entity(DxfImport& import, int kind);
