/*
 * Draws a radius or diameter dimension as leader lines, end marks and a measured text.
 * export_radial_dimension reads the points, builds the text and its baseline, then draws the
 * leader, the text and, for one kind, the diameter symbol. The entity copy part is reused for
 * these steps, so the line type set with the leader carries over to the text and the symbol.
 */
#include "dxfout/radial_dimension_export.h"

#include <cmath>
#include <utility>

#include "dxf/geometry.h"
#include "dxfout/arc_export.h"
#include "dxfout/arrow_export.h"
#include "dxfout/dimension_text.h"
#include "dxfout/dxf_output.h"
#include "dxfout/line_export.h"
#include "dxfout/text_export.h"

namespace {
/// The diameter symbol: a circle of 0.4 sizes crossed by a slash of 1.4.
constexpr float SYMBOL_RADIUS_SIZES = 0.4f;
// The slash reaches 0.3 sizes past the circle at both ends: at size 2.5 the radius is 1 and half
// the slash 1.75.
constexpr float SYMBOL_HALF_SLASH_SIZES = 0.7f;

void write_diameter_symbol(ExportTarget& target, const Entity& dimension, ChainPoint base, float alpha, float s) {
  Entity symbol = dimension;
  const ChainPoint centre{base.x + s / 2 * std::cos(alpha), base.y + s / 2 * std::sin(alpha), base.z};
  const ChainPoint on_circle{centre.x + SYMBOL_RADIUS_SIZES * s, centre.y, centre.z};
  set_entity_point(symbol, 1, centre);
  set_entity_point(symbol, 2, on_circle);
  // The arc starts and ends at the same point, which makes it a full circle.
  set_entity_point(symbol, 3, on_circle);
  symbol.count = 3;
  export_arc(target, symbol);

  const auto slash = static_cast<float>(alpha + PI_10 / 4);
  const float half = SYMBOL_HALF_SLASH_SIZES * s;
  const float hx = half * std::cos(slash);
  const float hy = half * std::sin(slash);
  set_entity_point(symbol, 1, {centre.x + hx, centre.y + hy, centre.z});
  set_entity_point(symbol, 2, {centre.x - hx, centre.y - hy, centre.z});
  // The count must drop from 3, or the last circle point would join the slash.
  symbol.count = 2;
  export_line(target, symbol);
}
}  // namespace

RadialDimensionStyle decode_radial_dimension_style(int line_type) {
  // Drops a sign extension. Bit 2 is not read, and there are no older style numbers here.
  const unsigned field = static_cast<unsigned>(line_type) & 0xFFu;
  RadialDimensionStyle style;
  style.arrow = static_cast<int>(field & 3u);
  style.mode = static_cast<int>((field >> 3) & 7u);
  style.kind = static_cast<int>((field >> 6) & 3u);
  return style;
}

void export_radial_dimension(ExportTarget& target, const Entity& e) {
  const int n = e.count;
  if (n < 4) return;
  const float s = n >= 7 ? vector_3d(e.x[6], e.y[6], e.z[6], e.x[7], e.y[7], e.z[7]).length
                         : target.store.settings.default_text_size;
  const ChainPoint c = entity_point(e, 1);
  const ChainPoint p = entity_point(e, 2);
  const ChainPoint bend = entity_point(e, 3);
  const ChainPoint end = entity_point(e, 4);
  ChainPoint text_start = entity_point(e, 5);
  // Four points bring no text position, so it lies half a size past the leader's end, to the left
  // when end and bend share the same x.
  if (n == 4) text_start = {end.x > bend.x ? end.x + s / 2 : end.x - s / 2, end.y, end.z};
  const RadialDimensionStyle style = decode_radial_dimension_style(e.line_type);
  const int mark = style.arrow + 1;
  const bool diameter = style.kind == RADIAL_DIAMETER_LINES || style.kind == RADIAL_DIAMETER_SYMBOL;
  const bool radius_lines = style.kind == RADIAL_DIAMETER_LINES || style.kind == RADIAL_RADIUS_LINE;

  float value = dxf_scaled(target.store.settings, vector_3d(c.x, c.y, c.z, p.x, p.y, p.z).length);
  // The doubling comes after the scaling: a distance of 50 at scale 2 gives 25, shown as a
  // diameter of 50.
  if (diameter) value = 2 * value;
  std::string text = dimension_value_text(value, style.mode, target.store.settings.dimension_decimal_places);
  if (style.kind == RADIAL_DIAMETER_SYMBOL) text = " " + text;  // room for the drawn symbol
  if (style.kind == RADIAL_RADIUS_MARKED) text += "R";
  // Counted after the blank and the R are added, so both widen the baseline.
  const auto characters = static_cast<float>(text.size());
  const float w = (TEXT_CHARACTER_WIDTH * characters - TEXT_TRAILING_SPACE) * s / TEXT_CHARACTER_HEIGHT;

  // The text box sits half a size to one side of the leader's last segment.
  float alpha = direction_angle(end.x - bend.x, end.y - bend.y);
  const auto alpha_wide = static_cast<double>(alpha);
  // For a leader running right, alpha is 0 and gamma a quarter turn back, so the baseline lies
  // half a size below it.
  const auto gamma = static_cast<float>(0.0 <= alpha_wide && alpha_wide < PI_10 / 2 ? alpha_wide - PI_10 / 2
                                                                                      : alpha_wide + PI_10 / 2);
  const float to_side_x = s / 2 * std::cos(gamma);
  const float to_side_y = s / 2 * std::sin(gamma);
  ChainPoint t1{text_start.x + to_side_x, text_start.y + to_side_y, p.z};
  ChainPoint t2{t1.x + w * std::cos(alpha), t1.y + w * std::sin(alpha), p.z};
  // Text reads left to right, or downwards when it stands upright.
  if (t1.x > t2.x || (t1.x == t2.x && t2.y > t1.y)) {
    // Swapping the ends keeps the baseline in place and only reverses its direction, so alpha
    // turns by half a circle with it.
    alpha = static_cast<float>(alpha + PI_10);
    std::swap(t1, t2);
  }
  // Taken after the swap, so the symbol stands where the text begins and its leading blank leaves
  // room. Removing the side step puts it back on the leader's axis.
  const ChainPoint symbol_base{t1.x - to_side_x, t1.y - to_side_y, text_start.z};

  // The text has the line type of the leader: continuous for a plain
  // leader, arrow + 1 for an arrow chain.
  Entity part = e;
  if (radius_lines) {
    export_arrow_chain(target, e, {c, p}, mark, s);
    if (style.kind == RADIAL_DIAMETER_LINES) {
      // The second arrow ends opposite p: with c at x = 10 and p at 15 it ends at 5.
      export_arrow_chain(target, e, {c, {2 * c.x - p.x, 2 * c.y - p.y, c.z}}, mark, s);
    }
    set_entity_point(part, 1, p);
    set_entity_point(part, 2, bend);
    set_entity_point(part, 3, end);
    part.count = 3;
    part.line_type = 0;
    export_line(target, part);
  } else {
    // Runs from the far end towards p, so the mark points at the measured curve.
    export_arrow_chain(target, e, {end, bend, p}, mark, s);
    part.line_type = mark;
  }

  set_entity_point(part, 1, t1);
  set_entity_point(part, 2, t2);
  part.count = 2;
  part.text = text;
  export_text(target, part);

  // Uses alpha as turned above, so the symbol moves forward in reading direction.
  if (style.kind == RADIAL_DIAMETER_SYMBOL) write_diameter_symbol(target, part, symbol_base, alpha, s);
}
