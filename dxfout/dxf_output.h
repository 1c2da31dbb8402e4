#pragma once
// The DXF file being written and the primitives every exporter writes
// through: one line at a time with CR LF, groups as a code line and a value
// line, the number forms of the values, layer names, and coordinates divided
// by the drawing scale (Z negated: the DXF Z axis points the other way from
// the drawing's).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "console/status.h"
#include "dxf/group_codes.h"
#include "dxfout/dxf_form.h"
#include "store/drawing_store.h"
#include "format/number_forms.h"

struct DxfOutput {
  DxfOutput(Console& output_console, DrawingStore& output_store) : console(output_console), store(output_store) {}

  Console& console;
  DrawingStore& store;
  /// The 3-D forms: Z groups, the polyline flag 8 and the vertex flag 32.
  bool is_3d = false;
  /// R12: texts and layer names go out in code page 1252 (dxf_form.h).
  DxfRelease release = DxfRelease::AC1004;
  uint16_t handle = 0;
  /// The status of the last write, and the first write that failed, so the
  /// caller can tell the user after the file is closed.
  int16_t status = STATUS_OK;
  int16_t first_failure = STATUS_OK;
  long lines_written = 0;
  /// What the export counted, by the kinds of model_messages.h: texts
  /// passed over because their size is 0 or not a finite number.
  MessageCounts counts;
  /// Lines not yet handed to DOS, built in place: they go out in blocks,
  /// which gives the same file as a write per line at a fraction of the
  /// calls. The buffer is made on the first line.
  std::vector<char> pending;
  size_t pending_size = 0;
  /// When set, lines are kept here (each with CR LF) instead of written: the
  /// exporters' tests compare this text.
  std::string* capture = nullptr;
};

/// Reals have exactly four decimals and at most 7 (single) or 16 (double)
/// significant digits: 12.5 gives "12.5000", 12345678 "12345680.0000".
constexpr int DXF_DECIMALS = 4;
inline std::string dxf_real(float value) { return fixed_text(value, DXF_DECIMALS, SINGLE_DIGITS); }
inline std::string dxf_real_double(double value) { return fixed_text(value, DXF_DECIMALS, DOUBLE_DIGITS); }
/// A 16-bit integer right-aligned in 6 characters: 8 gives "     8".
inline std::string dxf_int6(int16_t value) { return right_aligned(value, 6); }

/// The text and CR LF.
void dxf_write_line(DxfOutput& out, std::string_view text);
/// Lines that already end in CR LF, `count` of them, as they are: a group
/// that repeats for every vertex is built once with dxf_group_text.
void dxf_write_lines(DxfOutput& out, std::string_view lines, long count);
/// Hands the collected lines to DOS; the writer of a file calls it last.
void dxf_flush(DxfOutput& out);
/// The group code line, right-aligned in three ("  0", " 10", ...), and the
/// value line.
void dxf_group(DxfOutput& out, int16_t code, std::string_view value);
/// The two lines of a group with their CR LF, for dxf_write_lines.
std::string dxf_group_text(int16_t code, std::string_view value);
/// Lines that already end in CR LF (`count` of them, a vertex's head),
/// then groups 10 and 20 of the point (v / drawing_scale), built in the
/// output in one piece: the same as dxf_write_lines and two dxf_group_coord.
void dxf_lines_and_point(DxfOutput& out, std::string_view lines, long count, float x, float y);
/// dxf_group with the value's digits built in the output: dxf_real,
/// dxf_coord, dxf_coord_z and dxf_int6 of the value.
void dxf_group_real(DxfOutput& out, int16_t code, float value);
void dxf_group_coord(DxfOutput& out, int16_t code, float v);
void dxf_group_coord_z(DxfOutput& out, int16_t code, float v);
void dxf_group_int6(DxfOutput& out, int16_t code, int16_t value);
/// The layer's name with every blank removed and "_" for each character a
/// DXF name may not hold (<>/\":;?*|=` and control characters), or LAYER
/// and the number when that leaves nothing.
std::string dxf_layer_name(const DrawingStore& store, int layer);
/// The same in the file's character set, as every group that names the layer writes it.
std::string dxf_layer_name(const DxfOutput& out, int layer);
/// A group whose value is a text of the drawing, in the file's character
/// set: as it stands in the default form, in code page 1252 in the R12 form.
void dxf_group_drawing_text(DxfOutput& out, int16_t code, std::string_view text);
/// v / drawing_scale in the real form (a scale of 0 counts as 1).
std::string dxf_coord(const DxfOutput& out, float v);
/// -(v / drawing_scale) in the real form.
std::string dxf_coord_z(const DxfOutput& out, float v);
/// v / drawing_scale, rounded to single precision, for lengths and positions
/// an exporter computes with before it writes them.
float dxf_scaled(const DxfOutput& out, float v);
float dxf_scaled(const DrawingSettings& settings, float v);
/// The common head of an entity: name, layer, colour and line type.
void dxf_entity_head(DxfOutput& out, std::string_view name, std::string_view layer_name, int colour,
                     int line_type);
