/*
 * Turns a linear dimension into line chains, end marks and a text whose value is measured from the
 * entity's points. export_linear_dimension settles the size s; write_dimension then decodes the
 * style, draws the extension lines, tests whether the text fits and places the line halves and the
 * text to suit. Positions along the dimension line are fractions of the vector from A to B, so
 * lengths are divided by its length first.
 */
#include "dxfout/linear_dimension_export.h"

#include <cmath>
#include <cstdint>

#include "dxf/geometry.h"
#include "dxfout/arrow_export.h"
#include "dxfout/dimension_text.h"
#include "dxfout/dxf_output.h"
#include "dxfout/text_export.h"

namespace {
/// Older style numbers 1 to 6: {arrow, kind, mode}.
struct OlderStyle {
  int arrow, kind, mode;
};
// The index is the style number less one, so the row order matters: number 5 is the fifth row,
// arrow 1 with the text above.
constexpr OlderStyle OLDER_STYLES[] = {
    {0, DIMENSION_TEXT_IN_GAP, UNITS_DECIMAL},
    {0, DIMENSION_TEXT_IN_GAP, UNITS_FEET_DECIMAL_INCHES},
    {0, DIMENSION_TEXT_IN_GAP, 4},  // feet and fractional inches
    {0, DIMENSION_TEXT_IN_GAP, UNITS_FRACTIONAL},
    {1, DIMENSION_TEXT_ABOVE, UNITS_DECIMAL},
    {0, DIMENSION_TEXT_ABOVE, UNITS_DECIMAL},
};
constexpr int OLDER_STYLE_COUNT = static_cast<int>(sizeof OLDER_STYLES / sizeof OLDER_STYLES[0]);

/// Leaders of the outside form are this many sizes long.
constexpr float LEADER_SIZES = 3.0f;

ChainPoint along(ChainPoint p, float r, const Vector3& v) { return {p.x + r * v.dx, p.y + r * v.dy, p.z + r * v.dz}; }

/// Everything after the size is known; returns when A and B coincide.
void write_dimension(ExportTarget& target, const Entity& e, float s) {
  const DrawingSettings& settings = target.store.settings;
  // A text without all its corners is completed with the dimension's size.
  TextDefaults text_defaults{s, settings.default_text_angle};
  const LinearDimensionStyle style = decode_linear_dimension_style(e.line_type);
  int kind = style.kind;
  const int mark = style.arrow + 1;
  const ChainPoint a = entity_point(e, 1);
  const ChainPoint b = entity_point(e, 2);
  const ChainPoint extension_1[2] = {entity_point(e, 3), entity_point(e, 4)};
  const ChainPoint extension_2[2] = {entity_point(e, 5), entity_point(e, 6)};

  export_arrow_chain(target, e, {extension_1[0], extension_1[1]}, END_MARK_NONE, s);
  export_arrow_chain(target, e, {extension_2[0], extension_2[1]}, END_MARK_NONE, s);

  const Vector3 d = vector_3d(a.x, a.y, a.z, b.x, b.y, b.z);
  const float length = d.length;
  // Must stay ahead of the divisions by length below. The extension lines are already written by
  // now.
  if (length == 0.0f) return;

  // The value is measured in DXF units, while the layout below keeps the unscaled length.
  const std::string text =
      dimension_value_text(dxf_scaled(settings, length), style.mode, settings.dimension_decimal_places);
  const auto characters = static_cast<float>(text.size());
  const bool vertical = a.x == b.x;
  float w = (TEXT_CHARACTER_WIDTH * characters - TEXT_TRAILING_SPACE) * s / TEXT_CHARACTER_HEIGHT;
  // A level text lies across a vertical line, so the gap needs only the text's height.
  if (kind == DIMENSION_TEXT_LEVEL && vertical) w = s;
  const float needed = 2 * s + w;
  if (needed >= length && kind == DIMENSION_TEXT_IN_GAP && !style.outside) kind = DIMENSION_TEXT_BELOW;
  const bool level_vertical = kind == DIMENSION_TEXT_LEVEL && vertical;

  ChainPoint t1, t2;
  if (needed >= length && (kind == DIMENSION_TEXT_IN_GAP || level_vertical) && style.outside) {
    // Leaders pointing inwards at A and B, the text beyond them.
    const float r = LEADER_SIZES * s / length;
    export_arrow_chain(target, e, {along(a, -r, d), a}, mark, s);
    export_arrow_chain(target, e, {along(b, r, d), b}, mark, s);
    if (level_vertical) {
      const float upper_y = a.y > b.y ? a.y : b.y;
      t1 = {a.x, upper_y + r * d.dy + s, a.z};
      // Two ends at one point give no direction; the default angle of 0 lays the text level.
      t2 = t1;
      text_defaults.angle = 0.0f;
    } else {
      // Centred under the middle of A-B, on the right of A -> B.
      const float r_text = (w - 1) / length;
      // A baseline whose extent in x exceeds the dimension's length moves 2.5 sizes away instead
      // of half a size.
      const float k = std::fabs(r_text * d.dx) > length ? 2.5f : 0.5f;
      const float offset = k * s / length;
      t1 = {(a.x + b.x) / 2 + offset * d.dy - (r_text / 2) * d.dx,
            (a.y + b.y) / 2 - offset * d.dx - (r_text / 2) * d.dy, a.z};
      t2 = along(t1, r_text, d);
    }
  } else {
    // q is negative when the text does not fit: the arrows then come from outside.
    const float q = (length - (w + s)) / (2 * length);
    const ChainPoint c1 = along(b, -q, d);
    const ChainPoint c2 = along(a, q, d);
    const ChainPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    const bool continuous = kind == DIMENSION_TEXT_ABOVE || kind == DIMENSION_TEXT_BELOW;
    export_arrow_chain(target, e, {continuous ? middle : c1, b}, mark, s);
    export_arrow_chain(target, e, {continuous ? middle : c2, a}, mark, s);
    // (ex, ey) is half a size along A -> B, (-ey, ex) the same step to the left and (ey, -ex) to
    // the right. Below the line the baseline lies three such steps to the right, because the
    // text's own height comes between it and the line.
    const float half = 0.5f * s / length;
    const float ex = half * d.dx;
    const float ey = half * d.dy;
    if (level_vertical) {
      text_defaults.angle = 0.0f;
      t1 = {a.x, (a.y + b.y) / 2 - s / 2, a.z};
      t2 = t1;
    } else if (kind == DIMENSION_TEXT_ABOVE) {
      t1 = {c2.x + ex - ey, c2.y + ey + ex, c2.z};
      t2 = {c1.x - ex - ey, c1.y - ey + ex, c1.z};
    } else if (kind == DIMENSION_TEXT_BELOW) {
      t1 = {c2.x + ex + 3 * ey, c2.y + ey - 3 * ex, c2.z};
      t2 = {c1.x - ex + 3 * ey, c1.y - ey - 3 * ex, c1.z};
    } else {
      t1 = {c2.x + ex + ey, c2.y + ey - ex, c2.z};
      t2 = {c1.x - ex + ey, c1.y - ey - ex, c1.z};
    }
  }
  // The text has the line type of the arrow chains: arrow + 1.
  Entity value = e;
  set_entity_point(value, 1, t1);
  set_entity_point(value, 2, t2);
  value.count = 2;
  value.text = text;
  value.line_type = mark;
  export_text(target, value, text_defaults);
}
}  // namespace

LinearDimensionStyle decode_linear_dimension_style(int line_type) {
  // Keeping eight bits undoes a sign extension: -52 decodes as 204.
  const unsigned field = static_cast<unsigned>(line_type) & 0xFFu;
  LinearDimensionStyle style;
  if (((field >> 3) & 7u) != 0) {
    style.arrow = static_cast<int>(field & 3u);
    style.outside = ((field >> 2) & 1u) != 0;
    style.mode = static_cast<int>((field >> 3) & 7u);
    style.kind = static_cast<int>((field >> 6) & 3u);
    return style;
  }
  // 0x85 becomes -123 here, matches no row and leaves the default style.
  const auto older = static_cast<int>(static_cast<int8_t>(field));
  if (older >= 1 && older <= OLDER_STYLE_COUNT) {
    const OlderStyle& o = OLDER_STYLES[older - 1];
    style.arrow = o.arrow;
    style.kind = o.kind;
    style.mode = o.mode;
  }
  return style;
}

void export_linear_dimension(ExportTarget& target, const Entity& e) {
  if (e.count < 6) return;
  // Points count from 1. Seven points do not make a size, so they take the default.
  const float s = e.count >= 8 ? vector_3d(e.x[7], e.y[7], e.z[7], e.x[8], e.y[8], e.z[8]).length
                               : target.store.settings.default_text_size;
  write_dimension(target, e, s);
}
