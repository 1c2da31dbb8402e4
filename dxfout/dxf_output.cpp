#include "dxfout/dxf_output.h"

#include <string_view>

#include "console/dos_files.h"
#include "dxf/line_types.h"

namespace {
constexpr size_t BLOCK_BYTES = 64 * 1024;
constexpr int CODE_WIDTH = 3;
constexpr std::string_view NOT_IN_NAMES = "<>/\\\":;?*|=`";
}  // namespace

void dxf_flush(DxfOutput& out) {
  if (out.pending.empty()) return;
  write_block(out.console, out.pending, out.handle, out.status);
  if (out.status != STATUS_OK && out.first_failure == STATUS_OK) out.first_failure = out.status;
  out.pending.clear();
}

void dxf_write_line(DxfOutput& out, std::string_view text) {
  ++out.lines_written;
  std::string& lines = out.capture != nullptr ? *out.capture : out.pending;
  lines.append(text);
  lines.append("\r\n");
  if (out.capture == nullptr && out.pending.size() >= BLOCK_BYTES) dxf_flush(out);
}

void dxf_group(DxfOutput& out, int16_t code, std::string_view value) {
  char line[8];
  char* const end = line + sizeof line;
  char* at = end;
  auto rest = static_cast<unsigned>(code);
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (end - at < CODE_WIDTH) *--at = ' ';
  dxf_write_line(out, std::string_view(at, static_cast<size_t>(end - at)));
  dxf_write_line(out, value);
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

float dxf_scaled(const DxfOutput& out, float v) {
  const float scale = out.store.settings.drawing_scale;
  const long double divisor = scale == 0.0f ? 1.0L : static_cast<long double>(scale);
  return static_cast<float>(static_cast<long double>(v) / divisor);
}

std::string dxf_coord(const DxfOutput& out, float v) { return dxf_real(dxf_scaled(out, v)); }

std::string dxf_coord_z(const DxfOutput& out, float v) { return dxf_real(-dxf_scaled(out, v)); }

void dxf_entity_head(DxfOutput& out, std::string_view name, std::string_view layer_name, int colour,
                     int line_type) {
  dxf_group(out, dxf_code::STRUCTURE, name);
  dxf_group(out, dxf_code::LAYER_NAME, layer_name);
  dxf_group(out, dxf_code::COLOUR, dxf_int6(static_cast<int16_t>(colour)));
  dxf_group(out, dxf_code::LINE_TYPE_NAME, linetype_name(line_type));
}
