#pragma once
// Angular dimensions (type 19) as plain entities: the arc round the vertex an
// ARC, the extension lines POLYLINEs, each arrowhead a short chain along the
// arc's tangent with its mark, the angle in degrees a TEXT. Arrows and text
// are placed in the plane of the three defining points, turned to lie level
// for the placing and turned back, so that a dimension in a tilted plane of a
// three-dimensional drawing has its arrow chains in that plane.
//
// Points: 1 the vertex C, 2 the start A of the arc (its radius is |CA|), 3 a
// point B on the ray where the arc ends, 4-5 and 6-7 optional extension lines,
// 8-9 optionally the size (arrowhead length and text height; without them the
// default text size).

#include "dxf/geometry.h"
#include "dxfout/arrow_export.h"
#include "dxfout/entity_export.h"

struct AngularDimensionStyle {
  /// The end mark is style arrow + 1 of the arrow lines.
  int arrow = 0;
  /// Unit mode of the degrees: 1 decimal, 2 fractional, 0 the feet form.
  int mode = 1;
};

/// The 8-bit line-type field: below 8 (read as signed) it counts as 8; arrow
/// in bits 0-1, unit mode in bits 3-5, a mode above 2 counting as 1.
AngularDimensionStyle decode_angular_dimension_style(int line_type);

/// Type 19: the ARC (a CIRCLE when A and B meet in plan), extension line 1,
/// extension line 2, the arrow at A, the arrow where the arc meets the ray to
/// B, the TEXT at the bisector. Fewer than 3 points, or two of C, A and B at
/// one place, write nothing. When the three lie on one line the plane is
/// undefined and the drawing's own XY plane is used; an arrow whose radius
/// has no length in that plane (A or B straight above C) is left out.
void export_angular_dimension(ExportTarget& target, const Entity& e);
