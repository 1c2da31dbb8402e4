/*
 * Turns the drawing store into the lines of a drawing file: a header with the extents, fixed scale
 * lines, layer names, the entity records and the end mark. write_drawing walks the entity tables,
 * loads each entity it keeps into current_entity, and write_record formats it from there, so
 * current_entity is overwritten on the way. All lines pass through write_text_line, which sends
 * them to the capture string or the file and remembers the first failed write. Entity output is
 * also counted in bytes_since_check, which decides when the drive is asked for its free space
 * again.
 */
#include "format/drawing_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "console/dos_files.h"
#include "console/status.h"
#include "format/drawing_extents.h"
#include "format/number_forms.h"
#include "format/record_types.h"

namespace {
constexpr int DECIMALS = 4;
// An estimate used to ask for room before a record is written, not an upper bound: three large
// coordinates make a longer line.
constexpr int32_t BYTES_PER_POINT_LINE = 19;
constexpr int32_t LAYER_SELECT_BYTES = 13;
constexpr int LINE_BUFFER = 255;
constexpr int HIGHEST_NAMED_LAYER = 20;
constexpr char END_OF_FILE_MARK[] = "\x1A";

/// A value no float coordinate times 16 can exceed stands in for the
/// infinities and NaNs an overflowing transformation may leave.
double writable(double value) {
  if (std::isnan(value)) return 0.0;
  constexpr double largest = 16.0 * std::numeric_limits<float>::max();
  if (std::isinf(value)) return value < 0 ? -largest : largest;
  return value;
}

double in_drawing_units(float value) { return static_cast<double>(DRAWING_UNITS_PER_DXF_UNIT) * value; }

/// 16 x (high - low), the difference taken in single precision as the
/// coordinates are, or exactly when that overflows.
double extent_in_drawing_units(float low, float high) {
  const float difference = high - low;
  // From -3e38 to 3e38 the difference exceeds the float range, so it is taken again in double and
  // gives 9.6e39.
  if (std::isinf(difference)) return in_drawing_units(1.0f) * (static_cast<double>(high) - low);
  return in_drawing_units(difference);
}


/// Free bytes of the output drive; unknown (an invalid drive) counts as plenty.
int32_t free_bytes(DrawingOutput& out) {
  int32_t free = 0;
  drive_free_bytes(out.console, out.drive, free);
  // With INT32_MAX both space tests pass, so on such a drive only a failing write can stop the
  // writer.
  return free < 0 ? std::numeric_limits<int32_t>::max() : free;
}

// Returns nothing: a failed write is kept in first_failure, and later failures do not replace it.
// Further lines are still attempted, so callers look at first_failure to decide whether to go on.
void write_text_line(DrawingOutput& out, const std::string& text) {
  if (out.capture != nullptr) {
    out.capture->append(text);
    if (text != END_OF_FILE_MARK) out.capture->append("\r\n");
    return;
  }
  int16_t status = STATUS_OK;
  write_line(out.console, LINE_BUFFER, text, out.handle, status);
  if (status != STATUS_OK && out.first_failure == STATUS_OK) out.first_failure = status;
}

/// Writes the line and counts its bytes with the line end.
void write_counted(DrawingOutput& out, const std::string& text) {
  write_text_line(out, text);
  // The 2 is for CR LF: "1 2 2.0000 0.0000 0 7 0" has 23 characters and counts as 25.
  out.bytes_since_check += static_cast<int32_t>(text.size()) + 2;
}

// The second number is whatever the record type needs: the number of names for layer names, the
// layer itself for a layer select.
std::string settings_line(int type, int count) {
  return std::to_string(type) + " " + std::to_string(count) + " 0 0 0 0";
}

bool writes_text_line(int type) {
  return type == TYPE_TEXT || type == TYPE_ATTRIBUTE || type == TYPE_TEXT_NOT_EXPORTED;
}
}  // namespace

void append_drawing_real(std::string& text, double value) { append_fixed(text, writable(value), DECIMALS); }

void append_point_value(std::string& text, double value) {
  const size_t start = text.size();
  append_fixed_trimmed(text, writable(value), DECIMALS);
  // Compares only what was just appended, since the text may already hold earlier values of the
  // line: "160 -0" becomes "160 0".
  if (text.compare(start, std::string::npos, "-0") == 0) text.erase(start, 1);
}

void append_drawing_real_decimals(std::string& text, double value, int decimals) {
  append_fixed(text, writable(value), std::clamp(decimals, 0, MAX_DECIMALS));
}

// Needs the entity already loaded in current_entity. A write that fails midway does not end the
// record early; the caller checks first_failure afterwards.
void write_record(DrawingOutput& out) {
  const CurrentEntity& e = out.store.current_entity;
  std::string line = std::to_string(e.type_code) + " " + std::to_string(e.count) + " ";
  append_drawing_real(line, e.attribute_1);
  line.push_back(' ');
  append_drawing_real(line, e.attribute_2);
  line += " " + std::to_string(e.line_type) + " " + std::to_string(e.colour) + " 0";
  write_counted(out, line);
  // A mesh header's count is its number of rows, which follow as entities of their own, so there
  // are no points to write.
  if (e.type_code == TYPE_MESH_HEADER) return;
  const int count = std::min(e.count, CurrentEntity::POINT_ROOM);
  for (int i = 1; i <= count; ++i) {
    line.clear();
    append_point_value(line, in_drawing_units(e.x[i]));
    line.push_back(' ');
    append_point_value(line, in_drawing_units(e.y[i]));
    if (out.is_3d) {
      line.push_back(' ');
      append_point_value(line, in_drawing_units(e.z[i]));
    }
    write_counted(out, line);
  }
  if (writes_text_line(e.type_code)) write_counted(out, e.text);
}

int16_t write_drawing(DrawingOutput& out) {
  if (free_bytes(out) < FREE_SPACE_RESERVE) return STATUS_FAILED;
  DrawingStore& store = out.store;
  const DrawingExtents extents = compute_extents(store);

  std::string header;
  append_drawing_real(header, in_drawing_units(extents.min_x));
  header.push_back(' ');
  append_drawing_real(header, in_drawing_units(extents.min_y));
  header.push_back(' ');
  append_drawing_real(header, extent_in_drawing_units(extents.min_x, extents.max_x));
  header.push_back(' ');
  append_drawing_real(header, extent_in_drawing_units(extents.min_y, extents.max_y));
  header += " 0";
  if (out.is_3d) {
    header.push_back(' ');
    append_drawing_real(header, in_drawing_units(extents.min_z));
    header.push_back(' ');
    // The depth repeats the height.
    append_drawing_real(header, extent_in_drawing_units(extents.min_y, extents.max_y));
  }
  write_text_line(out, header);
  write_text_line(out, "40 1 0 0 0 0");
  write_text_line(out, "16 16 1");

  int named = -1;
  // Searches downwards for the highest named layer. Names are identified by position alone, so
  // each unnamed layer below it needs an empty line: with only layer 20 named, 21 lines are
  // written.
  for (int layer = HIGHEST_NAMED_LAYER; layer >= 0 && named < 0; --layer) {
    if (!store.layer_names[static_cast<size_t>(layer)].empty()) named = layer;
  }
  if (named >= 0) {
    write_text_line(out, settings_line(TYPE_LAYER_NAMES, named + 1));
    for (int layer = 0; layer <= named; ++layer) {
      write_text_line(out, store.layer_names[static_cast<size_t>(layer)].substr(0, DrawingStore::LAYER_NAME_LENGTH));
    }
  }

  // A failure in the lines above is picked up here and keeps the entity loop from starting.
  int16_t status = out.first_failure;
  out.bytes_since_check = 0;
  // Layer 0 applies until a select record says otherwise: entities on layers 0, 0, 5 need a single
  // select, before the third.
  int last_layer = 0;
  for (int32_t k = 1; k <= store.entity_count && status == STATUS_OK; ++k) {
    // Layer and type are read straight from the tables, so entities left out are neither loaded
    // nor cause a layer select.
    const auto layer = static_cast<int>(read_entity_field(store.tables, k, entity_field::LAYER));
    if (layer > LAST_DRAWING_LAYER) continue;
    if (read_entity_field(store.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE) continue;
    load_entity(store, k);
    if (out.bytes_since_check > FREE_SPACE_RESERVE) {
      // The next record must fit on top of the reserve: for 200 points, 4000 + 3800 bytes have to
      // be free. Testing before the record means that a stop for lack of space leaves only whole
      // records.
      if (free_bytes(out) < FREE_SPACE_RESERVE + BYTES_PER_POINT_LINE * store.current_entity.count) {
        status = STATUS_FAILED;
        break;
      }
      out.bytes_since_check = 0;
    }
    if (layer != last_layer) {
      write_text_line(out, settings_line(TYPE_LAYER_SELECT, layer));
      out.bytes_since_check += LAYER_SELECT_BYTES;
      last_layer = layer;
    }
    write_record(out);
    status = out.first_failure;
  }
  write_text_line(out, END_OF_FILE_MARK);
  // Catches a failure of the end mark itself without replacing an earlier status.
  if (status == STATUS_OK) status = out.first_failure;
  return status;
}
