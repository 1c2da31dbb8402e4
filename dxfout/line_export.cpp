#include "dxfout/line_export.h"

#include "dxf/line_types.h"

namespace {
// Layer name, colour and line type as every group of one polyline repeats them.
struct PolylineStyle {
  std::string layer;
  std::string colour;
  std::string_view line_type;
  /// The four groups every VERTEX starts with, its name and the three above.
  std::string vertex_head;
};

constexpr long VERTEX_HEAD_LINES = 8;

PolylineStyle style_of(const DxfOutput& out, const CurrentEntity& e) {
  PolylineStyle style{dxf_layer_name(out, e.layer), dxf_int6(static_cast<int16_t>(e.colour)),
                      linetype_name(e.line_type), {}};
  style.vertex_head = dxf_group_text(dxf_code::STRUCTURE, dxf_name::VERTEX) +
                      dxf_group_text(dxf_code::LAYER_NAME, style.layer) +
                      dxf_group_text(dxf_code::COLOUR, style.colour) +
                      dxf_group_text(dxf_code::LINE_TYPE_NAME, style.line_type);
  return style;
}

/// A VERTEX; with a flag (that of a 3-D polyline or a mesh) also its Z and the flag.
void write_vertex(DxfOutput& out, const PolylineStyle& style, const CurrentEntity& e, int k,
                  std::string_view flag) {
  dxf_write_lines(out, style.vertex_head, VERTEX_HEAD_LINES);
  dxf_group_coord(out, dxf_code::X, e.x[k]);
  dxf_group_coord(out, dxf_code::Y, e.y[k]);
  if (!flag.empty()) {
    dxf_group_coord_z(out, dxf_code::Z, e.z[k]);
    dxf_group(out, dxf_code::FLAGS, flag);
  }
}

void write_seqend(DxfOutput& out, const PolylineStyle& style) {
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SEQUENCE_END);
  dxf_group(out, dxf_code::LAYER_NAME, style.layer);
}
}  // namespace

void export_line(DxfOutput& out) {
  CurrentEntity& e = out.store.current_entity;
  if (e.count < 1) return;
  if (e.count == 1) {
    e.x[2] = e.x[1];
    e.y[2] = e.y[1];
    e.z[2] = e.z[1];
    e.count = 2;
  }
  write_polyline(out);
}

void write_polyline(DxfOutput& out) {
  const CurrentEntity& e = out.store.current_entity;
  if (e.line_type < 0) {
    write_segment_lines(out);
    return;
  }
  const PolylineStyle style = style_of(out, e);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::POLYLINE);
  dxf_group(out, dxf_code::LAYER_NAME, style.layer);
  dxf_group(out, dxf_code::COLOUR, style.colour);
  dxf_group_int6(out, dxf_code::ENTITIES_FOLLOW, dxf_value::ENTITIES_FOLLOW);
  dxf_group(out, dxf_code::LINE_TYPE_NAME, style.line_type);
  if (out.is_3d) dxf_group_int6(out, dxf_code::FLAGS, dxf_value::POLYLINE_3D);
  const std::string vertex_flag = out.is_3d ? dxf_int6(dxf_value::VERTEX_3D) : std::string();
  for (int k = 1; k <= e.count; ++k) write_vertex(out, style, e, k, vertex_flag);
  write_seqend(out, style);
}

void write_segment_lines(DxfOutput& out) {
  const CurrentEntity& e = out.store.current_entity;
  const std::string layer = dxf_layer_name(out, e.layer);
  for (int k = 2; k <= e.count; k += 2) {
    dxf_entity_head(out, dxf_name::LINE, layer, e.colour, 0);
    dxf_group_coord(out, dxf_code::X, e.x[k - 1]);
    dxf_group_coord(out, dxf_code::Y, e.y[k - 1]);
    dxf_group_coord(out, dxf_code::X + 1, e.x[k]);
    dxf_group_coord(out, dxf_code::Y + 1, e.y[k]);
  }
}

void export_mesh(DxfOutput& out) {
  DrawingStore& store = out.store;
  CurrentEntity& e = store.current_entity;
  const PolylineStyle style = style_of(out, e);
  const int rows = e.count;
  const int first_row = e.first_mesh_row;
  // N is the first row's count; with no rows it is whatever entity follows.
  int columns = 0;
  if (first_row >= 1 && first_row <= store.entity_count) {
    columns = static_cast<int>(read_entity_field(store.tables, first_row, entity_field::POINT_COUNT));
  }
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::POLYLINE);
  dxf_group(out, dxf_code::LAYER_NAME, style.layer);
  dxf_group(out, dxf_code::COLOUR, style.colour);
  dxf_group(out, dxf_code::LINE_TYPE_NAME, style.line_type);
  dxf_group_int6(out, dxf_code::ENTITIES_FOLLOW, dxf_value::ENTITIES_FOLLOW);
  dxf_group_int6(out, dxf_code::FLAGS, dxf_value::POLYGON_MESH);
  dxf_group_int6(out, dxf_code::MESH_ROWS, static_cast<int16_t>(rows));
  dxf_group_int6(out, dxf_code::MESH_COLUMNS, static_cast<int16_t>(columns));
  // Loading a row replaces the header's points; its style stays in use.
  const std::string vertex_flag = dxf_int6(dxf_value::MESH_VERTEX);
  for (int row = first_row; row < first_row + rows && row <= store.entity_count; ++row) {
    load_entity(store, row);
    for (int k = 1; k <= e.count; ++k) write_vertex(out, style, e, k, vertex_flag);
  }
  write_seqend(out, style);
}
