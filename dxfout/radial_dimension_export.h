#pragma once
// Radius and diameter dimensions (type 72) as plain entities: radius lines or
// a leader with arrowheads, the leader a polyline, the value a text lying
// along the leader's last segment (turned to read left to right), and for
// one kind a drawn diameter symbol, a small circle crossed by a slash.
//
// Points: 1 the centre C of the circle, 2 a point P on it, 3 the bend and 4
// the end of the leader, 5 the start of the text (with 4 points: half a size
// beyond point 4 along X), 6-7 optionally the size (arrowhead length and
// text height; without them the default text size).

#include "dxfout/entity_export.h"

/// What is shown.
constexpr int RADIAL_DIAMETER_LINES = 0;   // both radius lines with their arrows, plain leader
constexpr int RADIAL_DIAMETER_SYMBOL = 1;  // arrow on the leader, a drawn symbol before the value
constexpr int RADIAL_RADIUS_LINE = 2;      // the radius line with its arrow, plain leader
constexpr int RADIAL_RADIUS_MARKED = 3;    // arrow on the leader, "R" after the value

struct RadialDimensionStyle {
  /// The end mark is style arrow + 1 of the arrow lines.
  int arrow = 0;
  int mode = 0;
  int kind = RADIAL_DIAMETER_LINES;
};

/// The 8-bit line-type field, always packed: arrow in bits 0-1, unit mode in
/// bits 3-5 (0, the feet and fractional inches form, for line type 0), kind
/// in bits 6-7.
RadialDimensionStyle decode_radial_dimension_style(int line_type);

/// Type 72: the radius lines (kinds 0 and 2), the leader, the TEXT, the
/// diameter symbol (kind 1). Fewer than 4 points write nothing. The default
/// text size is left alone.
void export_radial_dimension(ExportTarget& target, const Entity& e);
