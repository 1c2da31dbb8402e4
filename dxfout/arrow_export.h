#pragma once
// Lines with an end mark (type 24): a chain of points ending at its tip, then
// two points whose distance in space is the size of the mark. The mark style
// is held in the line-type field, which for this type is no line pattern, so
// the chain and its mark are always drawn continuous. The chain is one
// polyline, the mark a small polyline or circle at the tip. The dimensions
// draw their dimension lines, leaders and arcs through here.

#include <initializer_list>

#include "dxf/geometry.h"
#include "dxfout/entity_export.h"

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

/// Type 24, and every chain of the dimensions. Points 1 to n - 2 of the
/// entity are the chain, points n - 1 and n give the size. Fewer than 4
/// points draw nothing; so does an arc (style 5) of fewer than 3 chain
/// points.
void export_arrow_line(ExportTarget& target, const Entity& e);

/// The chain (points 1 to count of the entity, the tip last) and a mark of
/// style 1 to 4 and the given size at the tip, every mark point at the tip's
/// Z, in the entity's own line type.
void write_end_mark(ExportTarget& target, const Entity& chain, int style, float size);

ChainPoint entity_point(const Entity& e, int k);
void set_entity_point(Entity& e, int k, ChainPoint p);

/// The chain, then the size points (0, 0, 0) and (size, 0, 0), as the
/// points of an entity of `from`'s layer and colour with the style as its
/// line type, drawn by export_arrow_line.
void export_arrow_chain(ExportTarget& target, const Entity& from, std::initializer_list<ChainPoint> chain, int style,
                        float size);
