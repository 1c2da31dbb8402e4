#pragma once
// Texts (types 3 and 15) as one DXF TEXT each, aligned between the two ends
// of its baseline (group 72 = 3) so that a reader stretches it between them.
// The corner points of the text box are point 1 (start of the baseline),
// point 2 (its end) and point 3 (the top above the start); point 4 is not
// used. Height, rotation and obliquing angle follow from these corners.

#include "dxfout/dxf_output.h"

/// Characters are 7 units wide with their spacing and 6 high; the spacing
/// after the last does not count, so L characters are 7L - 3 long.
constexpr int TEXT_CHARACTER_WIDTH = 7;
constexpr int TEXT_CHARACTER_HEIGHT = 6;
constexpr int TEXT_TRAILING_SPACE = 3;

/// Types 3 and 15, and the texts of the dimensions, from current_entity's
/// text and corners. Missing corners are completed: with one point the
/// baseline runs (7L - 3) times the default text size along the default text
/// angle; a baseline of no length in plan becomes one of (7L - 3) / 7 times
/// the size centred on point 1; without point 3 the box is 6 grid units high,
/// square to the baseline. Groups 30 and 31 are written only in 3-D. The
/// text goes out as stored, without escaping. Writes nothing for an empty
/// text, no points, or a baseline that still has no length in plan (a
/// default text size of 0). Changes points 1 to 3.
void export_text(DxfOutput& out);
