#pragma once
// Lines with an end mark (type 24): a chain of points ending at its tip, then
// two points whose distance in space is the size of the mark. The mark style
// is held in the line-type field, which for this type is no line pattern, so
// the chain and its mark are always written CONTINUOUS. The chain goes out as
// one POLYLINE, the mark as a small POLYLINE or CIRCLE at the tip. The
// dimensions draw their dimension lines, leaders and arcs through here.

#include <initializer_list>

#include "dxf/geometry.h"
#include "dxfout/dxf_output.h"
#include "format/drawing_store.h"

/// Mark styles; every other value is a chain without a mark.
constexpr int END_MARK_NONE = 0;
/// Two strokes back from the tip, the size long and 0.2 of it to each side.
constexpr int END_MARK_OPEN_ARROW = 1;
/// A stroke of sqrt(2) times the size through the tip, at 45 degrees.
constexpr int END_MARK_TICK = 2;
/// A circle of a quarter of the size round the tip.
constexpr int END_MARK_DOT = 3;
/// The open arrowhead closed back to its first corner.
constexpr int END_MARK_CLOSED_ARROW = 4;
/// No mark: the first three chain points are centre, start and end of an arc.
constexpr int END_MARK_ARC = 5;

/// A last segment no longer than this (drawing units) gives the mark no
/// direction: neither the chain nor the mark is written.
constexpr float SHORTEST_MARKED_SEGMENT = 0.01f;

/// Type 24, and every chain of the dimensions. Points 1 to n - 2 of
/// current_entity are the chain, points n - 1 and n give the size. Fewer than
/// 4 points write nothing; so does an arc (style 5) of fewer than 3 chain
/// points. The point count ends as the chain's; the line type is 0 while
/// writing and is given back afterwards.
void export_arrow_line(DxfOutput& out);

/// The chain in current_entity (points 1 to count, the tip last) and a mark of
/// style 1 to 4 and the given size at the tip, every mark point at the tip's
/// Z. Writes the entity's own line type: export_arrow_line has set it to 0.
/// Changes the points.
void write_end_mark(DxfOutput& out, int style, float size);

ChainPoint entity_point(const CurrentEntity& e, int k);
void set_entity_point(CurrentEntity& e, int k, ChainPoint p);

/// The chain, then the size points (0, 0, 0) and (size, 0, 0), as
/// current_entity's points, the style in its line type, and export_arrow_line.
/// The line type is left at the style, as later entities of a dimension see it.
void export_arrow_chain(DxfOutput& out, std::initializer_list<ChainPoint> chain, int style, float size);
