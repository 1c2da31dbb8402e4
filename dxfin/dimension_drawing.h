#pragma once
// DIMENSION entities without a block: some programs write a dimension's
// definition points and text but no anonymous block that draws it (no
// group 2, or one that names no block of the file). Such a dimension is
// drawn from its definition points as the drawing's own dimension record
// of its kind, which the export draws with its measured value:
//   - linear and aligned (group 70 kinds 0 and 1): a linear dimension
//     (type 18) between the feet of its extension lines on the dimension
//     line through group 10, along group 50's angle or its points' line;
//   - angular (kinds 2 and 5): an angular dimension (type 19) about the
//     vertex of its two lines (or group 15), its arc through group 16 or 10;
//   - radius and diameter (kinds 4 and 3): a radial dimension (type 72)
//     from the centre to the point on the circle, its leader to the text;
//   - ordinate (kind 6), and any dimension whose text is not the measured
//     value ("<>" or none): its lines and its text, at the text's point.
// The sizes (arrowheads, text) are those of its dimension style.

#include <string>

#include "dxfin/dxf_import.h"
#include "dxfin/world_points.h"

/// What a DIMENSION gives of itself (world terms).
struct DimensionDefinition {
  int kind = 0;  // group 70 without its flags
  std::string style;
  std::string text;  // group 1: "" or "<>" is the measured value
  WorldPoint definition;     // 10
  WorldPoint text_point;     // 11
  bool has_text_point = false;
  WorldPoint first;          // 13
  WorldPoint second;         // 14
  WorldPoint third;          // 15
  WorldPoint arc_point;      // 16
  bool has_arc_point = false;
  double rotation = 0.0;     // 50, radians
};

/// Stores the dimension as told above, in the colour and layer of the entity at hand.
void store_dimension_without_block(DxfImport& import, const DimensionDefinition& d);
