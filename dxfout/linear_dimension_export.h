#pragma once
// Linear dimensions (type 18) as plain entities, so that every DXF reader
// shows the layout as drawn: each extension line and each half of the
// dimension line a polyline (the halves with their arrowheads), the measured
// distance a text. The entity stores no number: the value is measured here.
//
// Points: 1 and 2 the ends of the dimension line (the arrow tips), 3-4 and
// 5-6 the extension lines, 7-8 optionally the size (arrowhead length and text
// height; without them the default text size).

#include "dxfout/entity_export.h"

/// Where the text goes.
constexpr int DIMENSION_TEXT_IN_GAP = 0;  // the line is broken, the text centred in the gap
constexpr int DIMENSION_TEXT_ABOVE = 1;   // continuous line, text on the left of A -> B
constexpr int DIMENSION_TEXT_BELOW = 2;   // continuous line, text on the right
/// As in the gap, but a vertical dimension gets its text level at the middle.
constexpr int DIMENSION_TEXT_LEVEL = 3;

struct LinearDimensionStyle {
  /// The end mark is style arrow + 1 of the arrow lines.
  int arrow = 0;
  /// When the text does not fit, the arrows and the text move outside.
  bool outside = true;
  int mode = 1;
  int kind = DIMENSION_TEXT_IN_GAP;
};

/// The 8-bit line-type field of a linear dimension: packed (arrow in bits 0-1,
/// outside bit 2, unit mode 3-5, kind 6-7) when bits 3-5 are not all 0, else
/// one of the older style numbers 1 to 6 (read as signed), with outside set.
LinearDimensionStyle decode_linear_dimension_style(int line_type);

/// Type 18: extension line 1, extension line 2, the two halves of the
/// dimension line with their marks (at B first; at A first when arrows and
/// text go outside), the text. Fewer than 6 points draw nothing; ends of the
/// dimension line at one place draw the extension lines only. A text without
/// all its corners is completed with the dimension's size (and, level
/// beside a vertical dimension, an angle of 0).
void export_linear_dimension(ExportTarget& target, const Entity& e);
