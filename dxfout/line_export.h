#pragma once
// The straight-line forms of the export: a drawing line as one polyline (or,
// for a negative line type, as separate lines from consecutive point pairs),
// and a polygon mesh as one mesh. write_polyline is also the output stage of
// every curve the export draws by points.

#include <span>

#include "dxfout/entity_export.h"

/// Type 1. A line of one point is drawn with the point doubled.
void export_line(ExportTarget& target, const Entity& e);
/// The points as one polyline in the style, or as lines for a negative line type.
void write_polyline(ExportTarget& target, const PrimitiveStyle& style, std::span<const ChainPoint> points);
/// Points 1 to count of the entity, in its style, as write_polyline draws them.
void write_polyline(ExportTarget& target, const Entity& e);
/// A line from point k-1 to point k for every even k; an odd last point is left out.
void write_segment_lines(ExportTarget& target, const PrimitiveStyle& style, std::span<const ChainPoint> points);
/// Type 32: its rows are the entities after it, read from the store.
void export_mesh(ExportTarget& target, const Entity& e);

/// Points 1 to count of an entity as a chain, for the sinks.
struct EntityPoints {
  explicit EntityPoints(const Entity& e);
  std::span<const ChainPoint> points() const { return {held.data(), static_cast<size_t>(count)}; }

  std::array<ChainPoint, Entity::POINT_ROOM> held;
  int count = 0;
};
