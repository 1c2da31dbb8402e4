/*
 * Sends an entity's points to the sink as a polyline, as separate lines or as the rows of a mesh.
 * export_line and both write_polyline forms meet in the one that takes a style, where a negative
 * line type selects write_segment_lines. export_mesh reads its rows from the store instead, as the
 * entities numbered from first_mesh_row on.
 */
#include "dxfout/line_export.h"

#include <algorithm>

#include "format/record_types.h"

// Clamping the count keeps the copy within the entity's arrays. Points 1 to count land in places 0
// to count - 1.
EntityPoints::EntityPoints(const Entity& e) : count(std::clamp(e.count, 0, Entity::POINT_ROOM)) {
  for (int k = 1; k <= count; ++k) {
    const auto i = static_cast<size_t>(k);
    held[i - 1] = {e.x[i], e.y[i], e.z[i]};
  }
}

void export_line(ExportTarget& target, const Entity& e) {
  if (e.count < 1) return;
  EntityPoints chain(e);
  // A single point is doubled, giving a chain of zero length instead of one without a segment.
  if (chain.count == 1) chain.held[chain.count++] = chain.held[0];
  write_polyline(target, style_of(e), chain.points());
}

void write_polyline(ExportTarget& target, const PrimitiveStyle& style, std::span<const ChainPoint> points) {
  if (style.line_type < 0) {
    write_segment_lines(target, style, points);
    return;
  }
  target.sink.polyline(style, points);
}

void write_polyline(ExportTarget& target, const Entity& e) {
  write_polyline(target, style_of(e), EntityPoints(e).points());
}

void write_segment_lines(ExportTarget& target, const PrimitiveStyle& style, std::span<const ChainPoint> points) {
  for (size_t k = 1; k < points.size(); k += 2) target.sink.line(style, points[k - 1], points[k]);
}

void export_mesh(ExportTarget& target, const Entity& e) {
  DrawingStore& store = target.store;
  const int rows = e.count;
  const int first_row = e.first_mesh_row;
  // N is the first row's count; with no rows it is whatever entity follows.
  int columns = 0;
  // Entities are numbered from 1, so a first row of 0 or past the end of the store is not read and
  // the mesh gets 0 columns.
  if (first_row >= 1 && first_row <= store.entity_count) {
    columns = static_cast<int>(read_entity_field(store.tables, first_row, entity_field::POINT_COUNT));
  }
  target.sink.begin_mesh(style_of(e), rows, columns);
  Entity row_entity;
  // The second condition stops at the last stored entity when the header asks for more rows than
  // there are.
  for (int row = first_row; row < first_row + rows && row <= store.entity_count; ++row) {
    load_entity(store, row, row_entity);
    // A mesh header where a row should be has no points of its own to give.
    if (row_entity.type_code == TYPE_MESH_HEADER) continue;
    target.sink.mesh_row(EntityPoints(row_entity).points());
  }
  target.sink.end_mesh();
}
