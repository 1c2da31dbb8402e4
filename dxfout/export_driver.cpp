/*
 * Reads a drawing into the store and writes it out as one DXF file. translate_drawing_to_dxf runs
 * the whole path: check the input, create the output, load the store, then write header, template,
 * layer entries and entities. That order is fixed because sections run across the functions: the
 * header opens the HEADER section that the template continues, and the layer entries go into a
 * table that the template has to have opened. A failed write does not stop the export; the first
 * failure is kept in the DxfOutput and reported at the end.
 */
#include "dxfout/export_driver.h"

#include <optional>
#include <vector>

#include "console/dos_files.h"
#include "console/output_file.h"
#include "console/status.h"
#include "dxf/line_types.h"
#include "dxfout/dxf_primitive_writer.h"
#include "dxfout/entity_export.h"
#include "format/drawing_input_check.h"
#include "format/record_types.h"
#include "platform/dos_file_system.h"

namespace {
// Layers with a higher number get no LAYER entry, though their entities are still exported.
constexpr int LAST_TABLE_LAYER = 20;
constexpr int TEMPLATE_LINE = 255;
/// The flags of a LAYER entry, three wide unlike every other integer written.
constexpr std::string_view LAYER_FLAGS = " 64";

void write_extent(DxfOutput& out, const char* name, float x, float y) {
  dxf_group(out, dxf_code::VARIABLE_NAME, name);
  dxf_group_coord(out, dxf_code::X, x);
  dxf_group_coord(out, dxf_code::Y, y);
}

/// A template line, blanks and tabs around it aside.
std::string_view trimmed(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  // A line of blanks only gives an empty view, and npos never reaches substr.
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

/// The template's lines as groups, a code line and a value line each (it
/// starts where the export's own HEADER groups end), up to where `visit`
/// returns false. A last line without its value line comes with an empty
/// value and `whole` false.
template <typename Visit>
void read_template_groups(Console& console, const std::string& dxfhead_path, Visit visit) {
  uint16_t handle = 0;
  int16_t status = STATUS_OK;
  open_for_lines(console, dxfhead_path, DOS_OPEN_READ, handle, status);
  // A template that cannot be opened is passed over without a visit: copy_template then adds only
  // the units, and template_variable_clash finds no clash.
  if (status != STATUS_OK) return;
  std::string code;
  std::string value;
  for (;;) {
    read_line(console, TEMPLATE_LINE, code, handle, status);
    if (status != STATUS_OK) break;
    read_line(console, TEMPLATE_LINE, value, handle, status);
    // A template of five lines gives two whole groups and then a visit with `whole` false. If the
    // file ends before a code line, there is no such visit.
    const bool whole = status == STATUS_OK;
    if (!whole) value.clear();
    // The visitor is called before `whole` is tested, so it also sees the incomplete last group.
    // Both ways out lead to close_file.
    if (!visit(code, value, whole) || !whole) break;
  }
  close_file(console, handle);
}

/// The group that closes the HEADER section.
bool ends_section(std::string_view code, std::string_view value) {
  // Trimmed because codes are usually padded, as in "  0".
  return trimmed(code) == "0" && trimmed(value) == dxf_name::END_SECTION;
}

void write_units(DxfOutput& out, const DxfUnitChoice& units) {
  dxf_group(out, dxf_code::VARIABLE_NAME, "$INSUNITS");
  dxf_group_int6(out, dxf_code::VARIABLE_INTEGER, units.insunits);
  dxf_group(out, dxf_code::VARIABLE_NAME, "$MEASUREMENT");
  dxf_group_int6(out, dxf_code::VARIABLE_INTEGER, units.measurement);
}

/// The template line by line as it stands; a unit declared goes after the
/// template's own HEADER variables, before the group that closes the
/// section (at the end when the template closes none, before a last line
/// that has no value line).
void copy_template(DxfOutput& out, const std::string& dxfhead_path, const std::optional<DxfUnitChoice>& units) {
  // Without units there is nothing to insert, so they count as written from the start.
  bool units_written = !units;
  read_template_groups(out.console, dxfhead_path, [&](const std::string& code, const std::string& value, bool whole) {
    // A lone last line also triggers the units: written after it, they would shift the pairing of
    // code and value lines by one.
    if (!units_written && (!whole || ends_section(code, value))) {
      write_units(out, *units);
      units_written = true;
    }
    dxf_write_line(out, code);
    if (whole) dxf_write_line(out, value);
    // The copy goes on past the end of HEADER to the template's last line.
    return true;
  });
  // Reached with units still to write when the template is empty, could not be opened, or has only
  // whole groups and none that closes a section.
  if (!units_written) write_units(out, *units);
}
}  // namespace

void write_dxf_header(DxfOutput& out, const DrawingExtents& extents) {
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SECTION);
  dxf_group(out, dxf_code::NAME, dxf_name::HEADER);
  dxf_group(out, dxf_code::VARIABLE_NAME, "$ACADVER");
  // The code page declared here has to agree with the bytes written later: the same release makes
  // layer names and drawing texts go out in code page 1252.
  if (out.release == DxfRelease::R12) {
    dxf_group(out, dxf_code::PRIMARY_TEXT, "AC1009");
    dxf_group(out, dxf_code::VARIABLE_NAME, "$DWGCODEPAGE");
    dxf_group(out, dxf_code::CODE_PAGE_TEXT, "ANSI_1252");
  } else {
    dxf_group(out, dxf_code::PRIMARY_TEXT, "AC1004");
  }
  write_extent(out, "$EXTMIN", extents.min_x, extents.min_y);
  write_extent(out, "$EXTMAX", extents.max_x, extents.max_y);
  // The limits take the same corners as the extents.
  write_extent(out, "$LIMMIN", extents.min_x, extents.min_y);
  write_extent(out, "$LIMMAX", extents.max_x, extents.max_y);
}

// Gives the variable that both the template's HEADER and the chosen form would set, or an empty
// view when there is none.
std::string_view template_variable_clash(Console& console, const std::string& dxfhead_path, const DxfForm& form) {
  const std::vector<std::string_view> written = dxf_form_variables(form);
  std::string_view clash;
  if (written.empty()) return clash;
  read_template_groups(console, dxfhead_path, [&](const std::string& code, const std::string& value, bool) {
    // Only the HEADER section counts, so the reading stops where it closes.
    if (ends_section(code, value)) return false;
    // Code 9 names a variable; the groups with other codes are passed over.
    if (trimmed(code) != "9") return true;
    for (const std::string_view variable : written) {
      if (trimmed(value) == variable) clash = variable;
    }
    // The first clash ends the reading.
    return clash.empty();
  });
  return clash;
}

void write_layer_entries(DxfOutput& out) {
  DrawingStore& store = out.store;
  // The lowest-numbered entity of each layer 0 to 20 gives its entry.
  std::array<int32_t, LAST_TABLE_LAYER + 1> first_entity{};
  // Counts the layers still without an entity, so the scan can stop early once all 21 have one.
  int layers_left = LAST_TABLE_LAYER + 1;
  for (int32_t entity = 1; entity <= store.entity_count && layers_left > 0; ++entity) {
    const auto layer = static_cast<int>(read_entity_field(store.tables, entity, entity_field::LAYER));
    // Entity numbers start at 1, so 0 can stand for a layer not met yet.
    if (layer <= LAST_TABLE_LAYER && first_entity[static_cast<size_t>(layer)] == 0) {
      first_entity[static_cast<size_t>(layer)] = entity;
      --layers_left;
    }
  }
  // Entries come in layer order and only for layers in use. If entities 7 and 9 lie on layer 3,
  // its colour and line type are those of entity 7.
  for (int layer = 0; layer <= LAST_TABLE_LAYER; ++layer) {
    const int32_t entity = first_entity[static_cast<size_t>(layer)];
    if (entity == 0) continue;
    EntityRecord record;
    read_entity(store.tables, entity, ENTITY_ALL_FIELDS, record);
    dxf_group(out, dxf_code::STRUCTURE, dxf_name::LAYER);
    dxf_group(out, dxf_code::NAME, dxf_layer_name(out, layer));
    dxf_group(out, dxf_code::FLAGS, LAYER_FLAGS);
    dxf_group_int6(out, dxf_code::COLOUR, record.colour);
    dxf_group(out, dxf_code::LINE_TYPE_NAME, linetype_name(record.line_type));
  }
  // Closes the layer table and its section, writes an empty BLOCKS section and opens ENTITIES,
  // which write_entities fills and closes.
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_TABLE);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_SECTION);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SECTION);
  dxf_group(out, dxf_code::NAME, dxf_name::BLOCKS);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_SECTION);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SECTION);
  dxf_group(out, dxf_code::NAME, dxf_name::ENTITIES);
}

void write_entities(DxfOutput& out) {
  DxfPrimitiveWriter writer(out);
  ExportTarget target(writer, out.store);
  export_entities(target);
  // The exporters count into the target, which ends with this function, so their counts are
  // carried over to the output.
  out.counts.add(target.counts);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_SECTION);
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::END_OF_FILE);
}

DxfExportResult translate_drawing_to_dxf(Console& console, DrawingStore& store, const std::string& drawing_file_name,
                                         const std::string& dxf_file_name, const std::string& dxfhead_path,
                                         bool is_3d, TranslationProgress& progress, std::string_view dxf_host_path,
                                         const DxfForm& form) {
  DxfExportResult result;
  std::string first_bytes;
  // The input is checked before the output is created, so a drawing that cannot be opened or is
  // refused does not touch the DXF file.
  read_file_start(console, drawing_file_name, INPUT_CHECK_BYTES, first_bytes, result.open_status);
  if (result.open_status != STATUS_OK) return result;
  result.input_problem = drawing_input_problem(first_bytes);
  if (!result.input_problem.empty()) return result;
  uint16_t input = 0;
  open_for_lines(console, drawing_file_name, DOS_OPEN_READ, input, result.open_status);
  if (result.open_status != STATUS_OK) return result;
  DxfOutput out(console, store);
  out.is_3d = is_3d;
  out.release = form.release;
  OutputFile output;
  create_output_file(console, dxf_file_name, dxf_host_path, output, result.create_status);
  if (result.create_status != STATUS_OK) {
    // From here on the input is open, so this early return has to close it, unlike those above.
    close_file(console, input);
    return result;
  }
  out.handle = output.handle;

  // The store belongs to the caller and may still hold an earlier drawing, so it is cleared before
  // the reading.
  clear_drawing_store(store);
  progress.reading_drawing();
  // How the reading ended is passed to the caller but does not stop the export: what was read is
  // still written.
  result.read_end = read_drawing(store, console, input, drawing_file_name);
  close_file(console, input);
  progress.writing_dxf(drawing_file_name, dxf_file_name);

  write_dxf_header(out, compute_extents(store));
  copy_template(out, dxfhead_path, form.units);
  write_layer_entries(out);
  write_entities(out);
  // Has to come before first_failure is read and the file is finished: the last lines are still in
  // memory, and writing them can fail too.
  dxf_flush(out);
  // The counts from reading the drawing and those from exporting it are reported as one.
  result.counts = store.report;
  result.counts.add(out.counts);

  result.write_status = out.first_failure;
  finish_output_file(console, output, result.create_status, result.write_status);
  return result;
}
