/*
 * Turns DXF texts, attributes and attribute definitions into text records of the drawing. A text
 * is read group by group into the shared `import.entity`, then laid out as three points: the start
 * of the baseline, its end, and the top above the start. Mirroring and the change from the
 * entity's own plane to drawing coordinates work on these points, so they come after the layout.
 * Storing comes last and cuts a text too long for one record into pieces along the baseline. An
 * attribute definition takes a shorter path and keeps only one point.
 */
#include "dxfin/text_import.h"

#include <cmath>
#include <string>
#include <utility>

#include "dxf/geometry.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/world_text.h"
#include "format/drawing_numbers.h"
#include "format/record_types.h"

namespace {

// Cell measures in units of which the text height has six; only their ratio to the height counts.
constexpr float CELL_WIDTH = 7.0f;
constexpr float CELL_HEIGHT = 6.0f;
/// The last character ends this far before its cell.
constexpr float LAST_CELL_GAP = 3.0f;

constexpr int BACKWARD_AND_UPSIDE_DOWN = dxf_value::TEXT_BACKWARD | dxf_value::TEXT_UPSIDE_DOWN;

void swap_points(Entity& e, int a, int b) {
  std::swap(e.x[a], e.x[b]);
  std::swap(e.y[a], e.y[b]);
  std::swap(e.z[a], e.z[b]);
}

/// Point `to` moved by (point `head` - point `tail`).
void add_difference(Entity& e, int to, int head, int tail) {
  e.x[to] += e.x[head] - e.x[tail];
  e.y[to] += e.y[head] - e.y[tail];
  e.z[to] += e.z[head] - e.z[tail];
}

// Points count from 1. The entity is used again for one import after another, so coordinates an
// entity does not give would otherwise be those of an earlier one.
void reset_points(Entity& e, int last) {
  for (int i = 1; i <= last; ++i) e.x[i] = e.y[i] = e.z[i] = 0.0f;
}

/// A justified text is fixed by its alignment point (point 2 as read):
/// the start, middle or end of its baseline, or of the line half its
/// height or its height above it. Its group 10 is not used, as programs
/// built on dxflib write a meaningless one there. The drawing's characters
/// have no descenders: a bottom-aligned text stands on the point.
void place_by_alignment_point(Entity& e, int justification, int vertical, float rotation, float height,
                              float length) {
  // This justification fixes both directions, so it overrides whatever vertical value was read.
  if (justification == dxf_value::JUSTIFY_MIDDLE) vertical = dxf_value::JUSTIFY_VERTICAL_MIDDLE;
  const float drop = vertical == dxf_value::JUSTIFY_TOP                ? height
                     : vertical == dxf_value::JUSTIFY_VERTICAL_MIDDLE ? height / 2
                                                                       : 0.0f;
  const float back = justification == dxf_value::JUSTIFY_RIGHT ? length
                     : justification == dxf_value::JUSTIFY_LEFT ? 0.0f
                                                                : length / 2;
  const float c = std::cos(rotation);
  const float s = std::sin(rotation);
  // The baseline runs along (c, s) and up is (-s, c); the start lies `back` against the first and
  // `drop` against the second. For a right and top justified text of length 10 and height 2,
  // unrotated, with its alignment point at (20, 5), point 1 becomes (10, 3).
  e.x[1] = e.x[2] - back * c + drop * s;
  e.y[1] = e.y[2] - back * s - drop * c;
  e.z[1] = e.z[2];
  // Point 2 is overwritten only now, as point 1 was derived from it; in the example it becomes
  // (20, 3).
  e.x[2] = e.x[1] + length * c;
  e.y[2] = e.y[1] + length * s;
}
}  // namespace

// Every character takes a full cell except the last, which loses the gap. Height 12 with 4
// characters and factor 1 gives 12 / 6 * (28 - 3) = 50.
float drawing_text_length(float height, size_t characters, float width_factor) {
  return height / CELL_HEIGHT * (CELL_WIDTH * static_cast<float>(characters) - LAST_CELL_GAP) * width_factor;
}

// Collects all groups first, since they may come in any order, and only then works out the points.
// Values that the file leaves out keep the defaults set before the loop.
void dxf_text_entity(DxfImport& import, int kind) {
  Entity& e = import.entity;
  read_group(import);
  import.elevation = 0.0f;
  import.thickness = 0.0f;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  reset_points(e, 4);
  std::string text;
  float height = import.store.settings.default_text_size;
  float rotation = 0.0f;
  float width_factor = DRAWING_WIDTH_FACTOR;
  float oblique = 0.0f;
  int flags = 0;
  int justification = 0;
  int vertical = dxf_value::JUSTIFY_BASELINE;
  // The two kinds carry the vertical justification under different codes, so it is compared in the
  // default branch, before the style groups are tried.
  const int16_t vertical_code = kind == TEXT_KIND_TEXT ? dxf_code::TEXT_VERTICAL_JUSTIFICATION
                                                       : dxf_code::ATTRIBUTE_VERTICAL_JUSTIFICATION;
  bool has_alignment_point = false;
  // Code 0 opens the next entity and is left as the current group; a negative code marks the end
  // of the file.
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::PRIMARY_TEXT: {
        std::string decoded;
        text = dxf_drawing_text(import, group.text, decoded);
        break;
      }
      case dxf_code::X: e.x[1] = group.value; break;
      case dxf_code::Y: e.y[1] = group.value; break;
      // The drawing's z runs opposite to the file's, so each z and the elevation change sign on
      // reading.
      case dxf_code::Z: e.z[1] = -group.value; break;
      case dxf_code::ALIGNMENT_X:
        e.x[2] = group.value;
        // Point 2 counts as given only once its x has been read; zeros left by the reset are not
        // an alignment point.
        has_alignment_point = true;
        break;
      case dxf_code::ALIGNMENT_Y: e.y[2] = group.value; break;
      case dxf_code::ALIGNMENT_Z: e.z[2] = -group.value; break;
      case dxf_code::ELEVATION: import.elevation = -group.value; break;
      case dxf_code::TEXT_HEIGHT: height = group.value; break;
      case dxf_code::WIDTH_FACTOR: width_factor = group.value * DRAWING_WIDTH_FACTOR; break;
      case dxf_code::ROTATION: rotation = radians(group.value); break;
      case dxf_code::OBLIQUE_ANGLE: oblique = radians(group.value); break;
      case dxf_code::GENERATION_FLAGS: flags = round_to_integer(group.value); break;
      case dxf_code::JUSTIFICATION: justification = round_to_integer(group.value); break;
      default:
        if (group.code == vertical_code) {
          vertical = round_to_integer(group.value);
          break;
        }
        // 39 among the others: a text has no walls.
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  const float length = drawing_text_length(height, text.size(), width_factor);
  e.z[1] += import.elevation;
  e.z[2] += import.elevation;

  // Left on the baseline is the plain case, fixed by point 1; left with another vertical value
  // needs the alignment point.
  const bool justified = justification == dxf_value::JUSTIFY_CENTER || justification == dxf_value::JUSTIFY_RIGHT ||
                         justification == dxf_value::JUSTIFY_MIDDLE ||
                         (justification == dxf_value::JUSTIFY_LEFT && vertical != dxf_value::JUSTIFY_BASELINE);
  const bool has_direction = has_alignment_point && (e.x[2] != e.x[1] || e.y[2] != e.y[1]);
  if (justified && has_alignment_point) {
    place_by_alignment_point(e, justification, vertical, rotation, height, length);
  } else if (justification == dxf_value::JUSTIFY_LEFT || justified || !has_direction) {
    // Without a usable second point, or for plain left text, the end of the baseline follows from
    // the rotation and the computed length.
    e.x[2] = e.x[1] + length * std::cos(rotation);
    e.y[2] = e.y[1] + length * std::sin(rotation);
    e.z[2] = e.z[1];
  } else if (justification == dxf_value::JUSTIFY_FIT) {
    // Both points stay, and the angle between them replaces the one read, so that point 3 stands
    // square to the real baseline.
    rotation = direction_angle(e.x[2] - e.x[1], e.y[2] - e.y[1]);
  }
  // Aligned (3) and unknown values keep the alignment point and group 50.

  const auto up = static_cast<float>(rotation + PI_10 / 2 - oblique);
  // With no rotation and no oblique angle, point 3 is straight above point 1. An oblique angle of
  // 15 degrees turns the edge to 75 degrees: at height 10 it goes 2.59 right and 9.66 up.
  e.x[3] = e.x[1] + height * std::cos(up);
  e.y[3] = e.y[1] + height * std::sin(up);
  e.z[3] = e.z[1];
  e.count = 3;

  // Mirrors along the baseline: the top moves over the end, then start and end change places. From
  // (0, 0), (10, 0), (0, 2) the points become (10, 0), (0, 0), (10, 2).
  if (flags == dxf_value::TEXT_BACKWARD || flags == BACKWARD_AND_UPSIDE_DOWN) {
    add_difference(e, 3, 2, 1);
    swap_points(e, 1, 2);
  }
  // Mirrors across the baseline in the same way, with the top in the role of the end. After a
  // backward flip the example gives (10, 2), (0, 2), (10, 0), a half turn.
  if (flags == dxf_value::TEXT_UPSIDE_DOWN || flags == BACKWARD_AND_UPSIDE_DOWN) {
    add_difference(e, 2, 3, 1);
    swap_points(e, 1, 3);
  }
  ocs_to_drawing(entity_ocs(import), e, 1, e.count);
  e.type_code = kind == TEXT_KIND_TEXT ? TYPE_TEXT : TYPE_ATTRIBUTE;
  store_text_pieces(import, text, height, width_factor, length);
}

// Expects points 1 to 3, the type and the style already in the entity. `length` is the computed
// length of the whole text, which can differ from the distance between points 1 and 2.
void store_text_pieces(DxfImport& import, const std::string& text, float height, float width_factor, float length) {
  Entity& e = import.entity;
  const std::vector<std::string> pieces = drawing_text_pieces(text);
  if (pieces.size() == 1) {
    e.text = text;
    store_entity(import.store, import.entity, import.messages);
    return;
  }
  // Each piece on its stretch of the whole text's baseline, from point 1 to point 2.
  const Entity whole = e;
  const float baseline[] = {whole.x[2] - whole.x[1], whole.y[2] - whole.y[1], whole.z[2] - whole.z[1]};
  size_t before = 0;
  for (const std::string& piece : pieces) {
    // Positions are shares of the computed length, so pieces also fit a baseline that was
    // stretched or mirrored. A length of zero or less puts the shares at 0 instead of dividing by
    // it.
    const auto from = length > 0.0f ? static_cast<float>(character_offset(height, before, width_factor) / length) : 0.0f;
    before += piece.size();
    // A piece of 4 characters out of 10 covers (28 - 3) / (70 - 3), about 0.37 of the baseline.
    const float to = length > 0.0f ? from + drawing_text_length(height, piece.size(), width_factor) / length : 0.0f;
    e = whole;
    for (const auto& [point, share] : {std::pair{1, from}, std::pair{2, to}, std::pair{3, from}}) {
      // Point 2 is measured from the whole text's start, while points 1 and 3 move from their own
      // places by the same share, which keeps the height and slant.
      const int base = point == 2 ? 1 : point;
      e.x[point] = whole.x[base] + share * baseline[0];
      e.y[point] = whole.y[base] + share * baseline[1];
      e.z[point] = whole.z[base] + share * baseline[2];
    }
    e.text = piece;
    store_entity(import.store, import.entity, import.messages);
  }
}

// Stores the tag and default value as one label, such as "NO: 12" for tag NO and default 12, at
// the insertion point. Height, rotation and justification are not read.
void dxf_attdef_entity(DxfImport& import, int /*kind*/) {
  Entity& e = import.entity;
  read_group(import);
  import.elevation = 0.0f;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  reset_points(e, 3);
  std::string tag;
  std::string default_value;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::PRIMARY_TEXT: {
        std::string decoded;
        default_value = dxf_drawing_text(import, group.text, decoded);
        break;
      }
      case dxf_code::NAME: {
        std::string decoded;
        tag = dxf_drawing_text(import, group.text, decoded);
        break;
      }
      case dxf_code::X: e.x[1] = group.value; break;
      case dxf_code::Y: e.y[1] = group.value; break;
      case dxf_code::Z: e.z[1] = -group.value; break;
      default: dxf_take_extrusion(import); break;  // the layer and colour too: those of the entity before stay
    }
    read_group(import);
  }
  if (import.group().code < 0) return;
  // A text longer than a drawing text holds goes on in further ones at the same point.
  e.type_code = TYPE_ATTRIBUTE;
  e.count = 1;
  ocs_to_drawing(entity_ocs(import), e, 1, 1);
  const Entity at = e;
  // Each piece starts again from the converted copy, so the point is not converted twice.
  for (const std::string& piece : drawing_text_pieces(tag + ": " + default_value)) {
    e = at;
    e.text = piece;
    store_entity(import.store, import.entity, import.messages);
  }
}
