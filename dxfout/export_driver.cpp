#include "dxfout/export_driver.h"

#include "console/dos_files.h"
#include "console/output_file.h"
#include "console/screen.h"
#include "console/status.h"
#include "dxf/line_types.h"
#include "dxfout/angular_dimension_export.h"
#include "dxfout/arc_export.h"
#include "dxfout/arrow_export.h"
#include "dxfout/face_export.h"
#include "dxfout/line_export.h"
#include "dxfout/linear_dimension_export.h"
#include "dxfout/radial_dimension_export.h"
#include "dxfout/spline_export.h"
#include "dxfout/text_export.h"
#include "format/drawing_input_check.h"
#include "format/record_types.h"
#include "platform/dos_file_system.h"

namespace {
constexpr int LAST_TABLE_LAYER = 20;
constexpr int TEMPLATE_LINE = 255;
/// The flags of a LAYER entry, three wide unlike every other integer written.
constexpr std::string_view LAYER_FLAGS = " 64";

ExporterTable make_exporters() {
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

void write_extent(DxfOutput& out, const char* name, float x, float y) {
  dxf_group(out, dxf_code::VARIABLE_NAME, name);
  dxf_group_coord(out, dxf_code::X, x);
  dxf_group_coord(out, dxf_code::Y, y);
}

void copy_template(DxfOutput& out, const std::string& dxfhead_path) {
  uint16_t handle = 0;
  int16_t status = STATUS_OK;
  open_for_lines(out.console, dxfhead_path, DOS_OPEN_READ, handle, status);
  if (status != STATUS_OK) return;
  std::string line;
  for (;;) {
    read_line(out.console, TEMPLATE_LINE, line, handle, status);
    if (status != STATUS_OK) break;
    dxf_write_line(out, line);
  }
  close_file(out.console, handle);
}

void show_loading_screen(Console& console) {
  scr_fill(console, 0, 0, 24, 79, console.ATTR_NORMAL);
  scr_goto(console, 1, 27);
  scr_write(console, PROGRAM_TITLE, 0, console.ATTR_BRIGHT);
  scr_goto(console, 10, 10);
}

void show_translating(Console& console, const std::string& drawing_file_name, const std::string& dxf_file_name) {
  scr_goto(console, 10, 10);
  scr_repeat(console, ' ', 69, console.ATTR_NORMAL);
  scr_write(console, "Translating ", 0, console.ATTR_NORMAL);
  scr_write(console, drawing_file_name, 0, console.ATTR_BRIGHT);
  scr_write(console, " to ", 0, console.ATTR_NORMAL);
  scr_write(console, dxf_file_name, 0, console.ATTR_BRIGHT);
  scr_write(console, "...", 0, console.ATTR_NORMAL);
}
}  // namespace

const ExporterTable& entity_exporters() {
  static const ExporterTable table = make_exporters();
  return table;
}

void write_dxf_header(DxfOutput& out, const DrawingExtents& extents) {
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SECTION);
  dxf_group(out, dxf_code::NAME, dxf_name::HEADER);
  dxf_group(out, dxf_code::VARIABLE_NAME, "$ACADVER");
  dxf_group(out, dxf_code::PRIMARY_TEXT, "AC1004");
  write_extent(out, "$EXTMIN", extents.min_x, extents.min_y);
  write_extent(out, "$EXTMAX", extents.max_x, extents.max_y);
  write_extent(out, "$LIMMIN", extents.min_x, extents.min_y);
  write_extent(out, "$LIMMAX", extents.max_x, extents.max_y);
}

void write_layer_entries(DxfOutput& out) {
  DrawingStore& store = out.store;
  // The lowest-numbered entity of each layer 0 to 20 gives its entry.
  std::array<int32_t, LAST_TABLE_LAYER + 1> first_entity{};
  int layers_left = LAST_TABLE_LAYER + 1;
  for (int32_t entity = 1; entity <= store.entity_count && layers_left > 0; ++entity) {
    const auto layer = static_cast<int>(read_entity_field(store.tables, entity, entity_field::LAYER));
    if (layer <= LAST_TABLE_LAYER && first_entity[static_cast<size_t>(layer)] == 0) {
      first_entity[static_cast<size_t>(layer)] = entity;
      --layers_left;
    }
  }
  for (int layer = 0; layer <= LAST_TABLE_LAYER; ++layer) {
    const int32_t entity = first_entity[static_cast<size_t>(layer)];
    if (entity == 0) continue;
    EntityRecord record;
    read_entity(store.tables, entity, ENTITY_ALL_FIELDS, record);
    dxf_group(out, dxf_code::STRUCTURE, dxf_name::LAYER);
    dxf_group(out, dxf_code::NAME, dxf_layer_name(store, layer));
    dxf_group(out, dxf_code::FLAGS, LAYER_FLAGS);
    dxf_group_int6(out, dxf_code::COLOUR, record.colour);
    dxf_group(out, dxf_code::LINE_TYPE_NAME, linetype_name(record.line_type));
  }
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_TABLE);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_SECTION);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SECTION);
  dxf_group(out, dxf_code::NAME, dxf_name::BLOCKS);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_SECTION);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SECTION);
  dxf_group(out, dxf_code::NAME, dxf_name::ENTITIES);
}

void write_entities(DxfOutput& out) {
  DrawingStore& store = out.store;
  const ExporterTable& exporters = entity_exporters();
  for (int32_t entity = 1; entity <= store.entity_count; ++entity) {
    const auto type_code = read_entity_field(store.tables, entity, entity_field::TYPE_CODE);
    const EntityExporter exporter = exporters[type_code & 0xFF];
    if (exporter == nullptr) continue;
    load_entity(store, entity);
    exporter(out);
  }
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_SECTION);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_OF_FILE);
}

DxfExportResult translate_drawing_to_dxf(Console& console, DrawingStore& store, const std::string& drawing_file_name,
                                         const std::string& dxf_file_name, const std::string& dxfhead_path,
                                         bool is_3d, std::string_view dxf_host_path) {
  DxfExportResult result;
  std::string first_bytes;
  read_file_start(console, drawing_file_name, INPUT_CHECK_BYTES, first_bytes, result.open_status);
  if (result.open_status != STATUS_OK) return result;
  result.input_problem = drawing_input_problem(first_bytes);
  if (!result.input_problem.empty()) return result;
  uint16_t input = 0;
  open_for_lines(console, drawing_file_name, DOS_OPEN_READ, input, result.open_status);
  if (result.open_status != STATUS_OK) return result;
  DxfOutput out(console, store);
  out.is_3d = is_3d;
  OutputFile output;
  create_output_file(console, dxf_file_name, dxf_host_path, output, result.create_status);
  if (result.create_status != STATUS_OK) {
    close_file(console, input);
    return result;
  }
  out.handle = output.handle;

  clear_drawing_store(store);
  show_loading_screen(console);
  result.read_end = read_drawing(store, console, input, drawing_file_name);
  close_file(console, input);
  show_translating(console, drawing_file_name, dxf_file_name);

  write_dxf_header(out, compute_extents(store));
  copy_template(out, dxfhead_path);
  write_layer_entries(out);
  write_entities(out);
  dxf_flush(out);
  result.counts = store.report;
  result.counts.add(out.counts);

  result.write_status = out.first_failure;
  finish_output_file(console, output, result.create_status, result.write_status);
  return result;
}
