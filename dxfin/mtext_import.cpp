/*
 * Turns one MTEXT into lines of plain text and a placement, and passes both to store_paragraph.
 * Groups are only gathered while reading; direction, pitch and wrapping are worked out afterwards,
 * since they depend on values that may come in any order. An unusable direction, attachment or
 * spacing is replaced by a default, while a position, height or pitch that is not finite drops the
 * text.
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
#include "dxfin/world_text.h"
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
constexpr double DEGREES = M_PI / 180.0;

/// The most characters whose drawing text is no longer than `width`.
size_t characters_within(double width, double height) {
  // The first character is measured apart from the step each further one adds. With one = 2, each
  // = 3 and width 11, (11 - 2) / 3 + 1 gives 4 characters. The 1e-9 keeps an exact fit from
  // rounding down to one fewer.
  const double one = drawing_text_length(static_cast<float>(height), 1);
  const double each = drawing_text_length(static_cast<float>(height), 2) - one;
  if (!(each > 0.0) || !std::isfinite(width / each)) return SIZE_MAX;
  return static_cast<size_t>(std::max(1.0, std::floor((width - one) / each + 1.0 + 1e-9)));
}

}  // namespace

void dxf_mtext_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  ParagraphPlacement at;
  at.height = import.store.settings.default_text_size;
  std::string head_chunks;
  std::string last_chunk;
  double width = 0.0;
  double spacing = 1.0;
  double rotation = 0.0;
  std::optional<WorldPoint> direction;
  bool in_embedded_object = false;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    // The flag stays set until the entity ends. Later groups are switched on as 0, so a 10 or 41
    // inside the embedded object cannot replace the text's own.
    if (group.code == EMBEDDED_OBJECT) in_embedded_object = true;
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
  // A direction vector wins over the rotation, whichever comes first in the file.
  WorldPoint along = direction ? *direction : to_world(axes, {std::cos(rotation * DEGREES), std::sin(rotation * DEGREES), 0});
  // Only the part in the text's plane counts: with the normal (0, 0, 1), (3, 4, 5) becomes (0.6,
  // 0.8, 0). A vector along the normal leaves nothing, and the x axis takes its place.
  along = unit(along - dot(along, axes.z) * axes.z);
  if (!(length(along) > 0.0) || !is_finite(along)) along = axes.x;
  at.along = along;
  at.up = cross(axes.z, along);
  if (at.attachment < TOP_LEFT || at.attachment > BOTTOM_RIGHT) at.attachment = TOP_LEFT;
  if (!(spacing > 0.0) || !std::isfinite(spacing)) spacing = 1.0;
  // Height 3 at spacing 1 puts the baselines 5 apart.
  at.pitch = at.height * LINE_PITCH * spacing;
  if (!is_finite(at.insert) || !std::isfinite(at.height) || !std::isfinite(at.pitch)) return;

  std::vector<std::u32string> lines;
  // Without a positive width the limit is SIZE_MAX, which leaves lines unwrapped.
  const size_t characters = width > 0.0 ? characters_within(width, at.height) : SIZE_MAX;
  // The chunks are joined before decoding, so a code split between two of them is read whole.
  for (const std::u32string& line : mtext_plain_lines(dxf_unicode_text(import, head_chunks + last_chunk))) {
    for (std::u32string& part : wrap_line(line, characters)) lines.push_back(std::move(part));
  }
  store_paragraph(import, at, lines);
}
