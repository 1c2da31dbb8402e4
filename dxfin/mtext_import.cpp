/*
 * Turns one MTEXT into text records, one for each line that is not empty. The groups are first
 * collected up to the next entity, because direction, extrusion and attachment may come in any
 * order and are combined only when all are known. The joined text is then decoded, stripped of its
 * formatting and wrapped, and the lines are placed relative to the insertion point. Each line
 * passes through the store's shared current entity on its way into a record. Positions stay in DXF
 * world terms until they are written there, where Z changes sign.
 */
#include "dxfin/mtext_import.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/dxf_text_encoding.h"
#include "dxfin/mtext_plain_text.h"
#include "dxfin/text_import.h"
#include "dxfin/world_points.h"
#include "format/drawing_numbers.h"
#include "format/record_types.h"

namespace {
constexpr int16_t REFERENCE_WIDTH = 41;
constexpr int16_t LINE_SPACING = 44;
constexpr int16_t ATTACHMENT_POINT = 71;
constexpr int16_t EMBEDDED_OBJECT = 101;

/// Baseline to baseline: 3 on 5, five thirds of the height.
constexpr double LINE_PITCH = 5.0 / 3.0;
constexpr int TOP_LEFT = 1;
constexpr int BOTTOM_RIGHT = 9;
// Counted after the conversion to the drawing's characters; the rest of a longer line is cut off,
// and the length is measured on what is left.
constexpr size_t MAX_TEXT_LENGTH = 255;
constexpr double DEGREES = M_PI / 180.0;

/// The most characters whose drawing text is no longer than `width`.
size_t characters_within(double width, double height) {
  // A text's length grows by the same step with each character, so two samples give the formula.
  // At height 6 one character is 3.2 long and each further one adds 5.6: for width 26, (26 - 3.2)
  // / 5.6 + 1 is 5.07, so five characters fit.
  const double one = drawing_text_length(static_cast<float>(height), 1);
  const double each = drawing_text_length(static_cast<float>(height), 2) - one;
  // SIZE_MAX means no wrapping. The negated comparison also catches a step that is not a number.
  if (!(each > 0.0) || !std::isfinite(width / each)) return SIZE_MAX;
  // At least one character, even if the width is too small for it. The 1e-9 keeps a width that
  // fits exactly from losing a character to rounding.
  return static_cast<size_t>(std::max(1.0, std::floor((width - one) / each + 1.0 + 1e-9)));
}

// The along and up vectors are perpendicular to each other and to the extrusion; pitch is the
// distance between baselines with the spacing factor already in it.
struct MtextPlacement {
  WorldPoint insert;
  WorldPoint along;  // unit vectors in world terms
  WorldPoint up;
  double height = 0.0;
  double pitch = 0.0;
  int attachment = TOP_LEFT;
};

void store_lines(DxfImport& import, const MtextPlacement& at, const std::vector<std::u32string>& lines) {
  CurrentEntity& e = import.store.current_entity;
  // Attachment points count row by row: 5 gives column 1 and row 1, the middle centre. The
  // attachment must be 1 to 9 and the lines not empty, or the size minus one below would wrap
  // around.
  const int column = (at.attachment - 1) % 3;  // left, centre, right
  const int row = (at.attachment - 1) / 3;     // top, middle, bottom
  const double block = at.height + at.pitch * static_cast<double>(lines.size() - 1);
  // The offset of the first baseline from the insertion point, measured upwards. Two lines of
  // height 6 and pitch 10 make a block of 16, so it is -6 for top, 2 for middle and 10 for bottom.
  const double first_baseline = row == 0 ? -at.height : row == 1 ? block / 2 - at.height : block - at.height;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Trailing blanks go before measuring, so that centred and right-aligned lines are placed by
    // their visible text. A skipped line still counts in i and leaves its gap.
    std::u32string line = lines[i];
    while (!line.empty() && line.back() == U' ') line.pop_back();
    if (line.empty()) continue;
    std::string text = unicode_to_drawing(line).substr(0, MAX_TEXT_LENGTH);
    const double length = drawing_text_length(static_cast<float>(at.height), text.size());
    const double shift = column == 0 ? 0.0 : column == 1 ? -length / 2 : -length;
    const WorldPoint start =
        at.insert + shift * at.along + (first_baseline - at.pitch * static_cast<double>(i)) * at.up;
    const WorldPoint corners[] = {start, start + length * at.along, start + at.height * at.up};
    for (int k = 0; k < 3; ++k) {
      e.x[k + 1] = static_cast<float>(corners[k].x);
      e.y[k + 1] = static_cast<float>(corners[k].y);
      e.z[k + 1] = static_cast<float>(-corners[k].z);
    }
    e.count = 3;
    e.type_code = TYPE_TEXT;
    e.text = std::move(text);
    store_entity(import.store, import.console);
  }
}
}  // namespace

// On entry the entity's own group 0 is current, and the first read moves past it. The loop stops
// at the next group 0, which is left for the caller, or at a negative code at the end of the file.
void dxf_mtext_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  MtextPlacement at;
  at.height = import.store.settings.default_text_size;
  std::string head_chunks;
  std::string last_chunk;
  double width = 0.0;
  double spacing = 1.0;
  double rotation = 0.0;
  // Only the X group creates the direction; without one, Y and Z groups are ignored and the
  // rotation counts.
  std::optional<WorldPoint> direction;
  bool in_embedded_object = false;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (group.code == EMBEDDED_OBJECT) in_embedded_object = true;
    // The loop admits only codes above 0, so 0 is free to mean "pass over" for group 101 and all
    // that follows it in this entity.
    switch (in_embedded_object ? 0 : group.code) {
      case dxf_code::PRIMARY_TEXT: last_chunk = group.text; break;
      case dxf_code::MORE_TEXT: head_chunks += group.text; break;
      case dxf_code::X: at.insert.x = group.value; break;
      case dxf_code::Y: at.insert.y = group.value; break;
      case dxf_code::Z: at.insert.z = group.value; break;
      case dxf_code::ALIGNMENT_X: direction = WorldPoint{group.value, 0.0, 0.0}; break;
      case dxf_code::ALIGNMENT_Y:
        if (direction) direction->y = group.value;
        break;
      case dxf_code::ALIGNMENT_Z:
        if (direction) direction->z = group.value;
        break;
      case dxf_code::TEXT_HEIGHT: at.height = group.value; break;
      case REFERENCE_WIDTH: width = group.value; break;
      case LINE_SPACING: spacing = group.value; break;
      case dxf_code::ROTATION: rotation = group.value; break;
      case ATTACHMENT_POINT: at.attachment = round_to_integer(group.value); break;
      case 0: break;
      default:
        // Inside the embedded object no group sets the text's style.
        if (in_embedded_object || !dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;

  const ObjectAxes axes = object_axes(import.extrusion);
  WorldPoint along = direction ? *direction : to_world(axes, {std::cos(rotation * DEGREES), std::sin(rotation * DEGREES), 0});
  // Taking away the part along the extrusion puts the direction into the text's plane. If nothing
  // is left, because it was zero or parallel to the extrusion, the object X axis is used.
  along = unit(along - dot(along, axes.z) * axes.z);
  if (!(length(along) > 0.0) || !is_finite(along)) along = axes.x;
  at.along = along;
  at.up = cross(axes.z, along);
  if (at.attachment < TOP_LEFT || at.attachment > BOTTOM_RIGHT) at.attachment = TOP_LEFT;
  if (!(spacing > 0.0) || !std::isfinite(spacing)) spacing = 1.0;
  at.pitch = at.height * LINE_PITCH * spacing;
  if (!is_finite(at.insert) || !std::isfinite(at.height) || !std::isfinite(at.pitch)) return;

  std::vector<std::u32string> lines;
  const size_t characters = width > 0.0 ? characters_within(width, at.height) : SIZE_MAX;
  // The chunks are joined before decoding, so a code or character split between two groups is read
  // whole.
  for (const std::u32string& line : mtext_plain_lines(dxf_unicode_text(import, head_chunks + last_chunk))) {
    for (std::u32string& part : wrap_line(line, characters)) lines.push_back(std::move(part));
  }
  store_lines(import, at, lines);
}
