/*
 * Walks the drawing's entities in number order and hands each to the exporter for its type code.
 * The exporters stand in a table of function pointers indexed by that code, built on first use. An
 * entity is loaded in full only when its type has an exporter.
 */
#include "dxfout/entity_export.h"

#include "dxfout/angular_dimension_export.h"
#include "dxfout/arc_export.h"
#include "dxfout/arrow_export.h"
#include "dxfout/face_export.h"
#include "dxfout/line_export.h"
#include "dxfout/linear_dimension_export.h"
#include "dxfout/radial_dimension_export.h"
#include "dxfout/spline_export.h"
#include "dxfout/text_export.h"
#include "format/record_types.h"

namespace {
ExporterTable make_exporters() {
  // The empty braces set all 256 entries to null, which export_entities takes as a type to pass
  // over.
  ExporterTable table{};
  table[TYPE_LINE] = export_line;
  table[TYPE_FULL_ELLIPSE] = export_ellipse;
  table[TYPE_TEXT] = export_text;
  table[TYPE_CURVE] = export_spline;
  table[TYPE_CLOCKWISE_ARC] = export_ellipse;
  table[TYPE_ELLIPSE_ARC] = export_ellipse;
  table[TYPE_ATTRIBUTE] = export_text;
  table[TYPE_ARC] = export_arc;
  table[TYPE_LINEAR_DIMENSION] = export_linear_dimension;
  table[TYPE_ANGULAR_DIMENSION] = export_angular_dimension;
  table[TYPE_ARROW_LINE] = export_arrow_line;
  table[TYPE_FACE] = export_face;
  table[TYPE_MESH_HEADER] = export_mesh;
  table[TYPE_RADIAL_DIMENSION] = export_radial_dimension;
  return table;
}
}  // namespace

const ExporterTable& entity_exporters() {
  static const ExporterTable table = make_exporters();
  return table;
}

void export_entities(ExportTarget& target) {
  DrawingStore& store = target.store;
  const ExporterTable& exporters = entity_exporters();
  // Refilled for each entity, so an exporter may use its reference only during the call.
  Entity entity;
  for (int32_t number = 1; number <= store.entity_count; ++number) {
    const auto type_code = read_entity_field(store.tables, number, entity_field::TYPE_CODE);
    // The mask keeps the index within the table's 256 entries.
    const EntityExporter exporter = exporters[type_code & 0xFF];
    if (exporter == nullptr) continue;
    load_entity(store, number, entity);
    exporter(target, entity);
  }
}
