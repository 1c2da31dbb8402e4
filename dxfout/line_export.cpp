#include "dxfout/line_export.h"

#include "dxfout/dxf_geometry.h"

namespace {
// Layer name, colour and line type as every group of one polyline repeats them.
struct PolylineStyle {
  std::string layer;
  std::string colour;
  std::string_view line_type;
};

PolylineStyle style_of(const DxfOutput& out, const CurrentEntity& e) {
  return {dxf_layer_name(out.store, e.layer), dxf_int6(static_cast<int16_t>(e.colour)), linetype_name(e.line_type)};
}

/// A VERTEX; with a flag ("    32", "    64") also its Z and the flag.
void write_vertex(DxfOutput& out, const PolylineStyle& style, const CurrentEntity& e, int k,
                  std::string_view flag) {
  dxf_group(out, "  0", "VERTEX");
  dxf_group(out, "  8", style.layer);
  dxf_group(out, " 62", style.colour);
  dxf_group(out, "  6", style.line_type);
  dxf_group(out, " 10", dxf_coord(out, e.x[k]));
  dxf_group(out, " 20", dxf_coord(out, e.y[k]));
  if (!flag.empty()) {
    dxf_group(out, " 30", dxf_coord_z(out, e.z[k]));
    dxf_group(out, " 70", flag);
  }
}

void write_seqend(DxfOutput& out, const PolylineStyle& style) {
  dxf_group(out, "  0", "SEQEND");
  dxf_group(out, "  8", style.layer);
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
  dxf_group(out, "  0", "POLYLINE");
  dxf_group(out, "  8", style.layer);
  dxf_group(out, " 62", style.colour);
  dxf_group(out, " 66", "     1");
  dxf_group(out, "  6", style.line_type);
  if (out.is_3d) dxf_group(out, " 70", "     8");
  for (int k = 1; k <= e.count; ++k) write_vertex(out, style, e, k, out.is_3d ? "    32" : "");
  write_seqend(out, style);
}

void write_segment_lines(DxfOutput& out) {
  const CurrentEntity& e = out.store.current_entity;
  const std::string layer = dxf_layer_name(out.store, e.layer);
  for (int k = 2; k <= e.count; k += 2) {
    dxf_entity_head(out, "LINE", layer, e.colour, 0);
    dxf_group(out, " 10", dxf_coord(out, e.x[k - 1]));
    dxf_group(out, " 20", dxf_coord(out, e.y[k - 1]));
    dxf_group(out, " 11", dxf_coord(out, e.x[k]));
    dxf_group(out, " 21", dxf_coord(out, e.y[k]));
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
  dxf_group(out, "  0", "POLYLINE");
  dxf_group(out, "  8", style.layer);
  dxf_group(out, " 62", style.colour);
  dxf_group(out, "  6", style.line_type);
  dxf_group(out, " 66", "     1");
  dxf_group(out, " 70", "    16");
  dxf_group(out, " 71", dxf_int6(static_cast<int16_t>(rows)));
  dxf_group(out, " 72", dxf_int6(static_cast<int16_t>(columns)));
  // Loading a row replaces the header's points; its style stays in use.
  for (int row = first_row; row < first_row + rows && row <= store.entity_count; ++row) {
    load_entity(store, row);
    for (int k = 1; k <= e.count; ++k) write_vertex(out, style, e, k, "    64");
  }
  write_seqend(out, style);
}
