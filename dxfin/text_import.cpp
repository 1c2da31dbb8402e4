#include "dxfin/text_import.h"

#include "format/record_types.h"

#include <cmath>
#include <string>
#include <utility>

#include "dxfin/dxf_group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfout/dxf_geometry.h"
#include "format/drawing_numbers.h"

namespace {

constexpr int16_t ALIGNMENT_X = 11;
constexpr int16_t ALIGNMENT_Y = 21;
constexpr int16_t ALIGNMENT_Z = 31;
constexpr int16_t HEIGHT = 40;
constexpr int16_t WIDTH_FACTOR = 41;
constexpr int16_t ROTATION = 50;
constexpr int16_t OBLIQUE_ANGLE = 51;
constexpr int16_t GENERATION_FLAGS = 71;
constexpr int16_t JUSTIFICATION = 72;

/// The drawing's characters are narrower than DXF's: its width factor 1.
constexpr float DRAWING_WIDTH_FACTOR = 0.8f;
constexpr float CELL_WIDTH = 7.0f;
constexpr float CELL_HEIGHT = 6.0f;
/// The last character ends this far before its cell.
constexpr float LAST_CELL_GAP = 3.0f;

constexpr int JUSTIFY_CENTER = 1;
constexpr int JUSTIFY_RIGHT = 2;
constexpr int JUSTIFY_MIDDLE = 4;
constexpr int JUSTIFY_FIT = 5;

constexpr int FLAG_BACKWARD = 2;
constexpr int FLAG_UPSIDE_DOWN = 4;
constexpr int FLAG_BOTH = 6;

constexpr size_t MAX_TEXT_LENGTH = 255;


float radians(float degrees_value) { return static_cast<float>(degrees_value * PI_10 / 180.0); }

void swap_points(CurrentEntity& e, int a, int b) {
  std::swap(e.x[a], e.x[b]);
  std::swap(e.y[a], e.y[b]);
  std::swap(e.z[a], e.z[b]);
}

/// Point `to` moved by (point `head` - point `tail`).
void add_difference(CurrentEntity& e, int to, int head, int tail) {
  e.x[to] += e.x[head] - e.x[tail];
  e.y[to] += e.y[head] - e.y[tail];
  e.z[to] += e.z[head] - e.z[tail];
}

void reset_points(CurrentEntity& e, int last) {
  for (int i = 1; i <= last; ++i) e.x[i] = e.y[i] = e.z[i] = 0.0f;
}
}  // namespace

void dxf_text_entity(DxfImport& import, int kind) {
  CurrentEntity& e = import.store.current_entity;
  read_group(import);
  import.elevation = 0.0f;
  import.thickness = 0.0f;
  reset_points(e, 4);
  std::string text;
  float height = import.store.settings.default_text_size;
  float rotation = 0.0f;
  float width_factor = DRAWING_WIDTH_FACTOR;
  float oblique = 0.0f;
  int flags = 0;
  int justification = 0;
  bool has_alignment_point = false;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::PRIMARY_TEXT: text = group.text.substr(0, MAX_TEXT_LENGTH); break;
      case dxf_code::LAYER_NAME: dxf_lookup_layer(import); break;
      case dxf_code::X: e.x[1] = group.value; break;
      case dxf_code::Y: e.y[1] = group.value; break;
      case dxf_code::Z: e.z[1] = -group.value; break;
      case ALIGNMENT_X:
        e.x[2] = group.value;
        has_alignment_point = true;
        break;
      case ALIGNMENT_Y: e.y[2] = group.value; break;
      case ALIGNMENT_Z: e.z[2] = -group.value; break;
      case dxf_code::ELEVATION: import.elevation = -group.value; break;
      case HEIGHT: height = group.value; break;
      case WIDTH_FACTOR: width_factor = group.value * DRAWING_WIDTH_FACTOR; break;
      case ROTATION: rotation = radians(group.value); break;
      case OBLIQUE_ANGLE: oblique = radians(group.value); break;
      case GENERATION_FLAGS: flags = round_to_integer(group.value); break;
      case JUSTIFICATION: justification = round_to_integer(group.value); break;
      case dxf_code::COLOUR: dxf_set_colour(import); break;
      default: break;  // 39 among them: a text has no walls
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  const float length =
      height / CELL_HEIGHT * (CELL_WIDTH * static_cast<float>(text.size()) - LAST_CELL_GAP) * width_factor;
  e.z[1] += import.elevation;
  e.z[2] += import.elevation;

  const bool by_alignment_point =
      justification == JUSTIFY_CENTER || justification == JUSTIFY_RIGHT || justification == JUSTIFY_FIT;
  const bool has_direction = has_alignment_point && (e.x[2] != e.x[1] || e.y[2] != e.y[1]);
  if (justification == 0 || justification == JUSTIFY_MIDDLE || !has_direction) {
    e.x[2] = e.x[1] + length * std::cos(rotation);
    e.y[2] = e.y[1] + length * std::sin(rotation);
    e.z[2] = e.z[1];
  } else if (by_alignment_point) {
    const float dx = e.x[2] - e.x[1];
    const float dy = e.y[2] - e.y[1];
    // A centred text's alignment point is the middle of its baseline.
    if (justification == JUSTIFY_CENTER) add_difference(e, 2, 2, 1);
    rotation = direction_angle(dx, dy);
  }
  // Aligned (3) and unknown values keep the alignment point and group 50.

  const auto up = static_cast<float>(rotation + PI_10 / 2 - oblique);
  e.x[3] = e.x[1] + height * std::cos(up);
  e.y[3] = e.y[1] + height * std::sin(up);
  e.z[3] = e.z[1];
  e.count = 3;

  if (flags == FLAG_BACKWARD || flags == FLAG_BOTH) {
    add_difference(e, 3, 2, 1);
    swap_points(e, 1, 2);
  }
  if (flags == FLAG_UPSIDE_DOWN || flags == FLAG_BOTH) {
    add_difference(e, 2, 3, 1);
    swap_points(e, 1, 3);
  }
  e.type_code = kind == TEXT_KIND_TEXT ? TYPE_TEXT : TYPE_ATTRIBUTE;
  e.text = std::move(text);
  store_entity(import.store, import.console);
}

void dxf_attdef_entity(DxfImport& import, int /*kind*/) {
  CurrentEntity& e = import.store.current_entity;
  read_group(import);
  import.elevation = 0.0f;
  reset_points(e, 3);
  std::string tag;
  std::string default_value;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::PRIMARY_TEXT: default_value = group.text; break;
      case dxf_code::NAME: tag = group.text; break;
      case dxf_code::X: e.x[1] = group.value; break;
      case dxf_code::Y: e.y[1] = group.value; break;
      case dxf_code::Z: e.z[1] = -group.value; break;
      default: break;  // the layer and colour too: those of the entity before stay
    }
    read_group(import);
  }
  if (import.group().code < 0) return;
  e.text = (tag + ": " + default_value).substr(0, MAX_TEXT_LENGTH);
  e.type_code = TYPE_ATTRIBUTE;
  e.count = 1;
  store_entity(import.store, import.console);
}
