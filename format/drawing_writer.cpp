#include "format/drawing_writer.h"

#include "format/record_types.h"

#include "format/drawing_extents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "console/dos_files.h"
#include "console/status.h"

namespace {
// Exact products of a 53-bit significand and 10^4 need more than 64 bits.
__extension__ using Wide = unsigned __int128;

constexpr int DECIMALS = 4;
constexpr uint64_t DECIMAL_UNIT = 10000;
/// Below this a magnitude's units of 10^-4 fit in 64 bits.
constexpr double EXACT_LIMIT = 1.0e15;
constexpr int32_t BYTES_PER_POINT_LINE = 19;
constexpr int32_t LAYER_SELECT_BYTES = 13;
constexpr int LINE_BUFFER = 255;
constexpr int HIGHEST_NAMED_LAYER = 20;
constexpr char END_OF_FILE_MARK[] = "\x1A";

/// magnitude x unit (10^decimals) rounded half up, exactly: the magnitude
/// taken apart into its integer significand and binary exponent.
uint64_t units_half_up(double magnitude, uint64_t unit) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;  // magnitude = significand / 2^shift
  const Wide scaled = static_cast<Wide>(significand) * unit;
  if (shift <= 0) return static_cast<uint64_t>(scaled << -shift);
  if (shift >= 120) return 0;
  const Wide kept = scaled >> shift;
  const Wide rest = scaled - (kept << shift);
  return static_cast<uint64_t>(rest >= (static_cast<Wide>(1) << (shift - 1)) ? kept + 1 : kept);
}

void append_digits(std::string& text, uint64_t value) {
  char digits[24];
  int at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  text.append(digits + at, sizeof digits - static_cast<size_t>(at));
}

/// A value no float coordinate times 16 can exceed stands in for the
/// infinities and NaNs an overflowing transformation may leave.
double writable(double value) {
  if (std::isnan(value)) return 0.0;
  constexpr double largest = 16.0 * std::numeric_limits<float>::max();
  if (std::isinf(value)) return value < 0 ? -largest : largest;
  return value;
}

/// The written form with `decimals` decimals; `point` drops ".0000" and the
/// sign of a zero.
void append_real(std::string& text, double value, bool point, int decimals = DECIMALS) {
  value = writable(value);
  const bool negative = value < 0.0;
  const double magnitude = std::fabs(value);
  uint64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  // Below this a magnitude's units fit in 64 bits.
  const double exact_limit = EXACT_LIMIT * static_cast<double>(DECIMAL_UNIT) / static_cast<double>(unit);
  if (magnitude >= exact_limit) {
    // Such doubles are whole numbers, printed exactly.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    if (negative) text.push_back('-');
    text.append(buffer);
    if (!point) text.append("." + std::string(static_cast<size_t>(decimals), '0'));
    return;
  }
  const uint64_t units = magnitude == 0.0 ? 0 : units_half_up(magnitude, unit);
  const uint64_t whole = units / unit;
  const uint64_t fraction = units % unit;
  if (point && units == 0) {
    text.push_back('0');
    return;
  }
  if (negative) text.push_back('-');
  append_digits(text, whole);
  if ((point && fraction == 0) || decimals == 0) return;
  text.push_back('.');
  char digits[MAX_WRITTEN_DECIMALS];
  uint64_t rest = fraction;
  for (int i = decimals - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  text.append(digits, static_cast<size_t>(decimals));
}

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

void write_text_line(DrawingOutput& out, const std::string& text) {
  if (out.capture != nullptr) {
    out.capture->append(text);
    if (text != END_OF_FILE_MARK) out.capture->append("\r\n");
    return;
  }
  int16_t status = STATUS_OK;
  write_line(out.console, LINE_BUFFER, text, out.handle, status);
  if (status != STATUS_OK && out.first_failure == 0) out.first_failure = status;
}

/// Writes the line and counts its bytes with the line end.
void write_counted(DrawingOutput& out, const std::string& text) {
  write_text_line(out, text);
  out.bytes_since_check += static_cast<int32_t>(text.size()) + 2;
}

std::string settings_line(int type, int count) {
  return std::to_string(type) + " " + std::to_string(count) + " 0 0 0 0";
}

bool writes_text_line(int type) { return type == 3 || type == 15 || type == 17; }
}  // namespace

void append_drawing_real(std::string& text, double value) { append_real(text, value, false); }

void append_point_value(std::string& text, double value) { append_real(text, value, true); }

void append_drawing_real_decimals(std::string& text, double value, int decimals) {
  append_real(text, value, false, std::clamp(decimals, 0, MAX_WRITTEN_DECIMALS));
}

void write_record(DrawingOutput& out) {
  const CurrentEntity& e = out.store.current_entity;
  std::string line = std::to_string(e.type_code) + " " + std::to_string(e.count) + " ";
  append_drawing_real(line, e.attribute_1);
  line.push_back(' ');
  append_drawing_real(line, e.attribute_2);
  line += " " + std::to_string(e.line_type) + " " + std::to_string(e.colour) + " 0";
  write_counted(out, line);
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
  for (int layer = HIGHEST_NAMED_LAYER; layer >= 0 && named < 0; --layer) {
    if (!store.layer_names[static_cast<size_t>(layer)].empty()) named = layer;
  }
  if (named >= 0) {
    write_text_line(out, settings_line(23, named + 1));
    for (int layer = 0; layer <= named; ++layer) {
      write_text_line(out, store.layer_names[static_cast<size_t>(layer)].substr(0, DrawingStore::LAYER_NAME_LENGTH));
    }
  }

  int16_t status = out.first_failure;
  out.bytes_since_check = 0;
  int last_layer = 0;
  for (int32_t k = 1; k <= store.entity_count && status == STATUS_OK; ++k) {
    const auto layer = static_cast<int>(read_entity_field(store.tables, k, entity_field::LAYER));
    if (layer > LAST_DRAWING_LAYER) continue;
    if (read_entity_field(store.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE) continue;
    load_entity(store, k);
    if (out.bytes_since_check > FREE_SPACE_RESERVE) {
      if (free_bytes(out) < FREE_SPACE_RESERVE + BYTES_PER_POINT_LINE * store.current_entity.count) {
        status = STATUS_FAILED;
        break;
      }
      out.bytes_since_check = 0;
    }
    if (layer != last_layer) {
      write_text_line(out, settings_line(21, layer));
      out.bytes_since_check += LAYER_SELECT_BYTES;
      last_layer = layer;
    }
    write_record(out);
    status = out.first_failure;
  }
  write_text_line(out, END_OF_FILE_MARK);
  if (status == STATUS_OK) status = out.first_failure;
  return status;
}
