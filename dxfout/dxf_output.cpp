#include "dxfout/dxf_output.h"

#include <array>
#include <cstring>
#include <string_view>

#include "console/dos_files.h"
#include "dxf/line_types.h"
#include "dxfout/dxf_text_encoding.h"

namespace {
constexpr size_t BLOCK_BYTES = 64 * 1024;
constexpr int CODE_WIDTH = 3;
constexpr int INTEGER_WIDTH = 6;
/// A group with a number: the code line, the longest number and two line ends.
constexpr size_t LONGEST_NUMBER_GROUP = CODE_WIDTH + LONGEST_FIXED_TEXT + 4;
/// The buffer holds a block and one more group, so a group is never split.
constexpr size_t BUFFER_BYTES = BLOCK_BYTES + LONGEST_NUMBER_GROUP;

/// Bytes to the file (or the capture) at once; the first failure is kept.
void hand_over(DxfOutput& out, std::string_view bytes) {
  if (out.capture != nullptr) {
    out.capture->append(bytes);
    return;
  }
  write_block(out.console, bytes, out.handle, out.status);
  if (out.status != STATUS_OK && out.first_failure == STATUS_OK) out.first_failure = out.status;
}

/// Room for `bytes` more at the end of the pending lines, which go out
/// first when they leave too little; false when even an empty buffer has
/// not that much, and the bytes must be handed over on their own.
bool make_room(DxfOutput& out, size_t bytes) {
  if (out.pending.empty()) out.pending.resize(BUFFER_BYTES);
  if (out.pending_size + bytes > out.pending.size()) dxf_flush(out);
  return bytes <= out.pending.size();
}

char* pending_end(DxfOutput& out) { return out.pending.data() + out.pending_size; }

/// Takes the lines built up to `end` into the pending ones; captured lines
/// go to the capture at once.
void lines_built(DxfOutput& out, char* end, long lines) {
  out.lines_written += lines;
  out.pending_size = static_cast<size_t>(end - out.pending.data());
  if (out.capture != nullptr) {
    out.capture->append(out.pending.data(), out.pending_size);
    out.pending_size = 0;
  } else if (out.pending_size >= BLOCK_BYTES) {
    dxf_flush(out);
  }
}

char* put_line_end(char* at) {
  *at++ = '\r';
  *at++ = '\n';
  return at;
}

/// The code right-aligned in three ("  0", " 10"); every code written is below 1000.
char* put_code(char* at, int16_t code) {
  if (code < 0 || code > 999) return write_right_aligned(at, code, CODE_WIDTH);
  const int hundreds = code / 100;
  const int tens = code / 10 % 10;
  at[0] = hundreds == 0 ? ' ' : static_cast<char>('0' + hundreds);
  at[1] = hundreds == 0 && tens == 0 ? ' ' : static_cast<char>('0' + tens);
  at[2] = static_cast<char>('0' + code % 10);
  return at + CODE_WIDTH;
}

/// The code lines of codes 0 to 99 with their CR LF, made once.
constexpr int TABLED_CODES = 100;
constexpr size_t CODE_LINE_BYTES = CODE_WIDTH + 2;
constexpr std::array<std::array<char, CODE_LINE_BYTES>, TABLED_CODES> CODE_LINES = [] {
  std::array<std::array<char, CODE_LINE_BYTES>, TABLED_CODES> lines{};
  for (int code = 0; code < TABLED_CODES; ++code) {
    lines[code] = {' ', code < 10 ? ' ' : static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10),
                   '\r', '\n'};
  }
  return lines;
}();

char* put_code_line(char* at, int16_t code) {
  if (code < 0 || code >= TABLED_CODES) return put_line_end(put_code(at, code));
  std::memcpy(at, CODE_LINES[static_cast<size_t>(code)].data(), CODE_LINE_BYTES);
  return at + CODE_LINE_BYTES;
}

/// A group whose value is a number, written at the end of the pending lines.
template <typename WriteValue>
void number_group(DxfOutput& out, int16_t code, WriteValue write_value) {
  make_room(out, LONGEST_NUMBER_GROUP);
  char* at = put_code_line(pending_end(out), code);
  lines_built(out, put_line_end(write_value(at)), 2);
}

float divisor_of(const DrawingSettings& settings) {
  const float scale = settings.drawing_scale;
  return scale == 0.0f ? 1.0f : scale;
}
constexpr std::string_view NOT_IN_NAMES = "<>/\\\":;?*|=`";
}  // namespace

void dxf_flush(DxfOutput& out) {
  if (out.pending_size == 0) return;
  hand_over(out, std::string_view(out.pending.data(), out.pending_size));
  out.pending_size = 0;
}

void dxf_write_line(DxfOutput& out, std::string_view text) {
  if (!make_room(out, text.size() + 2)) {
    ++out.lines_written;
    hand_over(out, text);
    hand_over(out, "\r\n");
    return;
  }
  char* at = pending_end(out);
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  lines_built(out, put_line_end(at + text.size()), 1);
}

void dxf_write_lines(DxfOutput& out, std::string_view lines, long count) {
  if (!make_room(out, lines.size())) {
    out.lines_written += count;
    hand_over(out, lines);
    return;
  }
  char* at = pending_end(out);
  if (!lines.empty()) std::memcpy(at, lines.data(), lines.size());
  lines_built(out, at + lines.size(), count);
}

void dxf_group(DxfOutput& out, int16_t code, std::string_view value) {
  if (make_room(out, CODE_WIDTH + value.size() + 4)) {
    char* at = put_code_line(pending_end(out), code);
    if (!value.empty()) std::memcpy(at, value.data(), value.size());
    lines_built(out, put_line_end(at + value.size()), 2);
    return;
  }
  char line[16];
  dxf_write_line(out, std::string_view(line, static_cast<size_t>(put_code(line, code) - line)));
  dxf_write_line(out, value);
}

std::string dxf_group_text(int16_t code, std::string_view value) {
  char line[16];
  std::string text(line, put_code_line(line, code));
  text.append(value);
  text.append("\r\n");
  return text;
}

void dxf_lines_and_point(DxfOutput& out, std::string_view lines, long count, float x, float y) {
  if (!make_room(out, lines.size() + 2 * LONGEST_NUMBER_GROUP)) {
    dxf_write_lines(out, lines, count);
    dxf_group_coord(out, dxf_code::X, x);
    dxf_group_coord(out, dxf_code::Y, y);
    return;
  }
  char* at = pending_end(out);
  std::memcpy(at, lines.data(), lines.size());
  at = put_code_line(at + lines.size(), dxf_code::X);
  at = put_line_end(write_fixed_single(at, dxf_scaled(out, x), DXF_DECIMALS, SINGLE_DIGITS));
  at = put_code_line(at, dxf_code::Y);
  at = put_line_end(write_fixed_single(at, dxf_scaled(out, y), DXF_DECIMALS, SINGLE_DIGITS));
  lines_built(out, at, count + 4);
}

void dxf_group_real(DxfOutput& out, int16_t code, float value) {
  number_group(out, code, [&](char* at) { return write_fixed_single(at, value, DXF_DECIMALS, SINGLE_DIGITS); });
}

void dxf_group_coord(DxfOutput& out, int16_t code, float v) { dxf_group_real(out, code, dxf_scaled(out, v)); }

void dxf_group_coord_z(DxfOutput& out, int16_t code, float v) { dxf_group_real(out, code, -dxf_scaled(out, v)); }

void dxf_group_int6(DxfOutput& out, int16_t code, int16_t value) {
  number_group(out, code, [&](char* at) { return write_right_aligned(at, value, INTEGER_WIDTH); });
}

std::string dxf_layer_name(const DrawingStore& store, int layer) {
  std::string name;
  if (layer >= 0 && layer < DrawingStore::LAYER_SLOTS) {
    for (char c : store.layer_names[static_cast<size_t>(layer)]) {
      if (c == ' ') continue;
      // Characters a DXF name may not hold: other programs refuse the file.
      const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
      name.push_back(control || NOT_IN_NAMES.find(c) != std::string_view::npos ? '_' : c);
    }
  }
  if (name.empty()) name = "LAYER" + std::to_string(layer);
  return name;
}

std::string dxf_layer_name(const DxfOutput& out, int layer) {
  std::string name = dxf_layer_name(out.store, layer);
  if (out.release == DxfRelease::R12 && !is_plain_drawing_text(name)) return drawing_text_to_ansi_1252(name);
  return name;
}

void dxf_group_drawing_text(DxfOutput& out, int16_t code, std::string_view text) {
  if (out.release == DxfRelease::R12 && !is_plain_drawing_text(text)) {
    dxf_group(out, code, drawing_text_to_ansi_1252(text));
    return;
  }
  dxf_group(out, code, text);
}

float dxf_scaled(const DxfOutput& out, float v) { return dxf_scaled(out.store.settings, v); }

float dxf_scaled(const DrawingSettings& settings, float v) {
  // The quotient of two floats taken in double and then rounded to float is
  // the correctly rounded float quotient: a double carries more than twice
  // a float's 24 bits and two more, so the second rounding never differs
  // from a single one. Wider arithmetic would give the same float.
  return static_cast<float>(static_cast<double>(v) / static_cast<double>(divisor_of(settings)));
}

std::string dxf_coord(const DxfOutput& out, float v) { return dxf_real(dxf_scaled(out, v)); }

std::string dxf_coord_z(const DxfOutput& out, float v) { return dxf_real(-dxf_scaled(out, v)); }

void dxf_entity_head(DxfOutput& out, std::string_view name, std::string_view layer_name, int colour,
                     int line_type) {
  dxf_group(out, dxf_code::STRUCTURE, name);
  dxf_group(out, dxf_code::LAYER_NAME, layer_name);
  dxf_group_int6(out, dxf_code::COLOUR, static_cast<int16_t>(colour));
  dxf_group(out, dxf_code::LINE_TYPE_NAME, linetype_name(line_type));
}
