#include "store/drawing_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "console/dos_files.h"
#include "console/status.h"
#include "store/drawing_extents.h"
#include "format/number_forms.h"
#include "format/record_types.h"

namespace {
constexpr int32_t BYTES_PER_POINT_LINE = 19;
constexpr int32_t LAYER_SELECT_BYTES = 13;
constexpr int HIGHEST_NAMED_LAYER = 20;
constexpr char END_OF_FILE_MARK = '\x1A';
constexpr size_t BLOCK_BYTES = 64 * 1024;
/// The block and one more line, so a line is never split.
constexpr size_t BUFFER_BYTES = BLOCK_BYTES + LONGEST_RECORD_LINE;

double in_drawing_units(float value) { return static_cast<double>(DRAWING_UNITS_PER_DXF_UNIT) * value; }

/// 16 x (high - low), the difference taken in single precision as the
/// coordinates are, or exactly when that overflows.
double extent_in_drawing_units(float low, float high) {
  const float difference = high - low;
  if (std::isinf(difference)) return in_drawing_units(1.0f) * (static_cast<double>(high) - low);
  return in_drawing_units(difference);
}

/// Free bytes of the output drive; unknown (an invalid drive) counts as plenty.
int32_t free_bytes(DrawingOutput& out) {
  int32_t free = 0;
  drive_free_bytes(out.console, out.drive, free);
  return free < 0 ? std::numeric_limits<int32_t>::max() : free;
}

/// Bytes to the file or the capture; the first failure is kept.
void hand_over(DrawingOutput& out, std::string_view bytes) {
  if (out.capture != nullptr) {
    out.capture->append(bytes);
    return;
  }
  int16_t status = STATUS_OK;
  write_block(out.console, bytes, out.handle, status);
  if (status != STATUS_OK && out.first_failure == STATUS_OK) out.first_failure = status;
}

void flush(DrawingOutput& out) {
  if (out.pending_size == 0) return;
  hand_over(out, std::string_view(out.pending.data(), out.pending_size));
  out.pending_size = 0;
}

/// Where a line of at most `bytes` bytes is built, at the end of the
/// pending lines, which go out first when they leave too little room; null
/// when even an empty block has not that much.
char* line_start(DrawingOutput& out, size_t bytes) {
  if (out.pending.empty()) out.pending.resize(BUFFER_BYTES);
  if (out.pending_size + bytes > out.pending.size()) flush(out);
  return bytes <= out.pending.size() ? out.pending.data() + out.pending_size : nullptr;
}

/// Ends the line built from `start` to `end` with CR LF and takes it into
/// the pending lines; a counted line's bytes count for the free-space watch.
void line_built(DrawingOutput& out, const char* start, char* end, bool counted) {
  *end++ = '\r';
  *end++ = '\n';
  if (counted) out.bytes_since_check += static_cast<int32_t>(end - start);
  out.pending_size = static_cast<size_t>(end - out.pending.data());
  if (out.capture != nullptr || out.pending_size >= BLOCK_BYTES) flush(out);
}

/// A line of text as the DOS line writer writes it: a last byte 0x1A goes
/// after the line end, as the end mark it is.
void write_text_line(DrawingOutput& out, std::string_view text, bool counted) {
  const bool end_mark = !text.empty() && text.back() == END_OF_FILE_MARK;
  if (end_mark) text.remove_suffix(1);
  if (char* start = line_start(out, text.size() + 2)) {
    if (!text.empty()) std::memcpy(start, text.data(), text.size());
    line_built(out, start, start + text.size(), counted);
  } else {
    flush(out);
    hand_over(out, text);
    hand_over(out, "\r\n");
    if (counted) out.bytes_since_check += static_cast<int32_t>(text.size()) + 2;
  }
  if (end_mark) {
    // The mark counted as part of the line, as the DOS writer saw it.
    if (counted) ++out.bytes_since_check;
    char* at = line_start(out, 1);
    *at = END_OF_FILE_MARK;
    ++out.pending_size;
    if (out.capture != nullptr) flush(out);
  }
}

/// "21 " or "23 ", the number and " 0 0 0 0".
void write_record_line(DrawingOutput& out, int type, int count, bool counted) {
  char* const start = line_start(out, LONGEST_RECORD_LINE);
  char* at = write_right_aligned(start, type, 0);
  *at++ = ' ';
  at = write_right_aligned(at, count, 0);
  std::memcpy(at, " 0 0 0 0", 8);
  line_built(out, start, at + 8, counted);
}

bool writes_text_line(int type) {
  return type == TYPE_TEXT || type == TYPE_ATTRIBUTE || type == TYPE_TEXT_NOT_EXPORTED;
}

/// Writes the entity as one record: its header line, its point lines
/// (none for a mesh header) and, for types 3, 15 and 17, its text.
void write_record(DrawingOutput& out, const Entity& e) {
  const RecordHeader header{e.type_code, e.count, e.attribute_1, e.attribute_2, e.line_type, e.colour};
  char* start = line_start(out, LONGEST_RECORD_LINE);
  line_built(out, start, put_record_header(start, header, RecordForm::TRANSLATOR), true);
  if (e.type_code == TYPE_MESH_HEADER) return;
  const int count = std::min(e.count, Entity::POINT_ROOM);
  const int axes = out.is_3d ? 3 : 2;
  for (int i = 1; i <= count; ++i) {
    const float point[3] = {e.x[i], e.y[i], e.z[i]};
    start = line_start(out, LONGEST_RECORD_LINE);
    line_built(out, start, put_point_line(start, point, axes, RecordForm::TRANSLATOR, DRAWING_UNITS_PER_DXF_UNIT),
               true);
  }
  if (writes_text_line(e.type_code)) write_text_line(out, e.text, true);
}
}  // namespace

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
  write_text_line(out, header, false);
  write_text_line(out, "40 1 0 0 0 0", false);
  write_text_line(out, "16 16 1", false);

  int named = -1;
  for (int layer = HIGHEST_NAMED_LAYER; layer >= 0 && named < 0; --layer) {
    if (!store.layer_names[static_cast<size_t>(layer)].empty()) named = layer;
  }
  if (named >= 0) {
    write_record_line(out, TYPE_LAYER_NAMES, named + 1, false);
    for (int layer = 0; layer <= named; ++layer) {
      const std::string& name = store.layer_names[static_cast<size_t>(layer)];
      write_text_line(out, std::string_view(name).substr(0, DrawingStore::LAYER_NAME_LENGTH), false);
    }
  }

  int16_t status = out.first_failure;
  out.bytes_since_check = 0;
  int last_layer = 0;
  Entity entity;
  bool any_loaded = false;
  for (int32_t k = 1; k <= store.entity_count && status == STATUS_OK; ++k) {
    const auto layer = static_cast<int>(read_entity_field(store.tables, k, entity_field::LAYER));
    if (layer > LAST_DRAWING_LAYER) continue;
    if (read_entity_field(store.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE) continue;
    load_entity(store, k, entity);
    any_loaded = true;
    if (out.bytes_since_check > FREE_SPACE_RESERVE) {
      // The drive is asked about what is written, not what waits in the block.
      flush(out);
      if (out.first_failure != STATUS_OK) break;
      if (free_bytes(out) < FREE_SPACE_RESERVE + BYTES_PER_POINT_LINE * entity.count) {
        status = STATUS_FAILED;
        break;
      }
      out.bytes_since_check = 0;
    }
    if (layer != last_layer) {
      write_record_line(out, TYPE_LAYER_SELECT, layer, false);
      out.bytes_since_check += LAYER_SELECT_BYTES;
      last_layer = layer;
    }
    write_record(out, entity);
    status = out.first_failure;
  }
  if (any_loaded) keep_style_of(store, entity);
  char* mark = line_start(out, 1);
  *mark = END_OF_FILE_MARK;
  ++out.pending_size;
  flush(out);
  if (status == STATUS_OK) status = out.first_failure;
  return status;
}
