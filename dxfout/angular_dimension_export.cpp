#include "dxfout/angular_dimension_export.h"

#include <cmath>
#include <cstdint>

#include "dxfout/dimension_text.h"
#include "dxfout/text_export.h"

namespace {
/// Style numbers below this count as it: open arrowheads, decimal degrees.
constexpr int LOWEST_ANGULAR_STYLE = 8;
/// A text whose bisector points below the vertex is moved down by this many sizes.
constexpr float TEXT_DROP_SIZES = 6.0f;

bool same_point(ChainPoint p, ChainPoint q) { return p.x == q.x && p.y == q.y && p.z == q.z; }
}  // namespace

AngularDimensionStyle decode_angular_dimension_style(int line_type) {
  int field = static_cast<int8_t>(static_cast<uint8_t>(line_type));  // the 8-bit field, signed
  if (field < LOWEST_ANGULAR_STYLE) field = LOWEST_ANGULAR_STYLE;
  AngularDimensionStyle style;
  style.arrow = field & 3;
  style.mode = (field >> 3) & 7;
  if (style.mode > UNITS_FRACTIONAL) style.mode = UNITS_DECIMAL;
  return style;
}

void export_angular_dimension(ExportTarget& target, const Entity& e) {
  const int n = e.count;
  if (n < 3) return;
  const ChainPoint c = entity_point(e, 1);
  const ChainPoint a = entity_point(e, 2);
  const ChainPoint b = entity_point(e, 3);
  if (same_point(c, a) || same_point(c, b) || same_point(a, b)) return;
  const AngularDimensionStyle style = decode_angular_dimension_style(e.line_type);
  const int mark = style.arrow + 1;
  const ChainPoint extension_1[2] = {n >= 5 ? entity_point(e, 4) : a, n >= 5 ? entity_point(e, 5) : a};
  const ChainPoint extension_2[2] = {n >= 7 ? entity_point(e, 6) : b, n >= 7 ? entity_point(e, 7) : b};
  const float s = n >= 9 ? vector_3d(e.x[8], e.y[8], e.z[8], e.x[9], e.y[9], e.z[9]).length
                         : target.store.settings.default_text_size;

  export_arrow_chain(target, e, {c, a, b}, END_MARK_ARC, s);
  if (!same_point(extension_1[0], extension_1[1])) {
    export_arrow_chain(target, e, {extension_1[0], extension_1[1]}, END_MARK_NONE, s);
  }
  if (!same_point(extension_2[0], extension_2[1])) {
    export_arrow_chain(target, e, {extension_2[0], extension_2[1]}, END_MARK_NONE, s);
  }

  const PlaneFrame frame = plane_frame(plane_normal(c.x, c.y, c.z, a.x, a.y, a.z, b.x, b.y, b.z));
  const ChainPoint cp = to_plane(frame, c);
  const ChainPoint ap = to_plane(frame, a);
  const ChainPoint bp = to_plane(frame, b);

  // Each arrow is a chain one unit long along the arc's tangent.
  const Vector2 to_a = vector_2d(cp.x, cp.y, ap.x, ap.y);
  const float ra = to_a.length;
  const float alpha_a = direction_angle(to_a.dx, to_a.dy);
  if (ra > 0.0f) {
    const ChainPoint from{ap.x - to_a.dy / ra, ap.y + to_a.dx / ra, ap.z};
    export_arrow_chain(target, e, {from_plane(frame, from), from_plane(frame, ap)}, mark, s);
  }
  const Vector2 to_b = vector_2d(cp.x, cp.y, bp.x, bp.y);
  const float rb = to_b.length;
  const float alpha_b = direction_angle(to_b.dx, to_b.dy);
  if (rb > 0.0f) {
    // The arc ends on the ray to B at the arc's radius, not at B.
    const float ratio = ra / rb;
    const ChainPoint arc_end{cp.x + ratio * to_b.dx, cp.y + ratio * to_b.dy, cp.z};
    const ChainPoint from{arc_end.x + to_b.dy / rb, arc_end.y - to_b.dx / rb, arc_end.z};
    export_arrow_chain(target, e, {from_plane(frame, from), from_plane(frame, arc_end)}, mark, s);
  }

  const float sweep = sweep_angle(alpha_a, alpha_b);
  const float bisector = alpha_a + sweep / 2;  // not reduced: it can pass 2 pi
  const auto angle_degrees = static_cast<float>(degrees(sweep));
  const std::string text =
      dimension_value_text(angle_degrees, style.mode, target.store.settings.dimension_decimal_places);
  const auto characters = static_cast<float>(text.size());
  const float w = (TEXT_CHARACTER_WIDTH * characters - TEXT_TRAILING_SPACE) * s / TEXT_CHARACTER_HEIGHT;

  const float reach = ra + s / 2;
  ChainPoint t{cp.x + reach * std::cos(bisector), cp.y + reach * std::sin(bisector), cp.z};
  const auto bisector_wide = static_cast<double>(bisector);
  if (bisector_wide > PI_10) t.y -= TEXT_DROP_SIZES * s;
  // Left of the vertex the text ends at the point instead of starting there.
  if (PI_10 / 2 < bisector_wide && bisector_wide < 1.5 * PI_10) t.x -= w;
  const ChainPoint t1 = from_plane(frame, t);
  Entity value = e;
  set_entity_point(value, 1, t1);
  set_entity_point(value, 2, {t1.x + w, t1.y, t1.z});
  value.count = 2;
  value.text = text;
  // The line type of the arrow chains, also when an arrow was left out.
  value.line_type = mark;
  export_text(target, value);
}
