#include "dxfout/arc_export.h"

#include <cmath>

#include "dxf/geometry.h"
#include "dxfout/line_export.h"
#include "format/record_types.h"

namespace {
/// A point or axis of no length is moved by this much to give it a direction.
constexpr float NUDGE = 0.01f;
constexpr float NO_LENGTH = 1e-10f;
/// Below this an axis component counts as 0 when the fitting point is found.
constexpr float AXIS_ZERO = 0.0001f;
constexpr float ON_AXIS_LINE = 0.00001f;
/// A fitting point this close to the end of the axis is taken as the end.
constexpr float AT_AXIS_END = 0.005f;
constexpr float BEYOND_AXIS_END = 1.00001f;

void copy_point(Entity& e, int to, int from) {
  e.x[to] = e.x[from];
  e.y[to] = e.y[from];
  e.z[to] = e.z[from];
}

struct LocalPoint {
  float along, across;
};

/// A point relative to the centre (ux, uy) in axis coordinates, from the
/// axis vector (dx, dy) of length d; along the axis the sign may be lost,
/// which the fit does not need.
LocalPoint fitting_point(float ux, float uy, float dx, float dy, float d) {
  if (std::fabs(dx) >= AXIS_ZERO && std::fabs(dy) >= AXIS_ZERO) {
    const float w = uy - ux * dy / dx;
    return {d * ux / dx + w * dy / d, w * dx / d};
  }
  if (std::fabs(dy) >= AXIS_ZERO) return {uy, ux};  // the axis is vertical
  return {ux, uy};
}

/// The ellipse of a type 2, 5 or 7 entity; false when it is rejected.
/// May change points 2, 3 and 6 of `e`.
bool fit_ellipse(Entity& e, EllipseArc& arc) {
  int n = e.count;
  if (n < 1) return false;
  const bool full_turn = e.type_code == TYPE_FULL_ELLIPSE;
  if (n == 1) {
    e.x[2] = e.x[1];
    e.y[2] = e.y[1] + NUDGE;
    e.z[2] = e.z[1];
    n = 2;
  }
  if (!full_turn) {
    if (n < 3) return false;
    if (n < 7 && e.x[2] == e.x[3] && e.y[2] == e.y[3]) return false;
  }
  if (n == 4) {
    copy_point(e, 6, 4);  // a four-point entity's last point is its axis point
    n = 6;
  }

  const float cx = e.x[1];
  const float cy = e.y[1];
  Vector2 axis{};
  if (n < 6) {
    axis = vector_2d(cx, cy, e.x[2], e.y[2]);
    if (axis.length <= 0.0f) {
      e.x[2] += NUDGE;
      axis = vector_2d(cx, cy, e.x[2], e.y[2]);
    }
  } else {
    axis = vector_2d(cx, cy, e.x[6], e.y[6]);
  }
  const float d = axis.length > 0.0f ? axis.length : NO_LENGTH;
  const float dx = axis.dx;
  const float dy = axis.dy;
  const float a = d;
  float k = 1.0f;
  const float sin_theta = dy / d;
  const float cos_theta = dx / d;
  if (n < 3) {
    // A closed ellipse of centre and axis point: a circle through a point a
    // quarter turn on.
    e.x[3] = cx - dy;
    e.y[3] = cy + dx;
    e.z[3] = e.z[1];
  }

  const float ux3 = e.x[3] - cx, uy3 = e.y[3] - cy;
  const float ux2 = e.x[2] - cx, uy2 = e.y[2] - cy;
  const LocalPoint p3{ux3 * cos_theta + uy3 * sin_theta, uy3 * cos_theta - ux3 * sin_theta};
  const LocalPoint p2{ux2 * cos_theta + uy2 * sin_theta, uy2 * cos_theta - ux2 * sin_theta};

  if (n >= 7) {
    k = vector_2d(cx, cy, e.x[7], e.y[7]).length / a;
  } else {
    LocalPoint fit = fitting_point(ux3, uy3, dx, dy, d);
    if (std::fabs(fit.across) < ON_AXIS_LINE) {
      if (n < 4) return false;
      fit = fitting_point(ux2, uy2, dx, dy, d);
    }
    if (std::fabs(p3.across) < AT_AXIS_END && std::fabs(std::fabs(fit.along / a) - 1.0f) < AT_AXIS_END) {
      fit.along = a;
    }
    const float along_ratio = fit.along / a;
    if (along_ratio * along_ratio > BEYOND_AXIS_END) return false;
    if (a * a > fit.along * fit.along) k = std::fabs(fit.across) / std::sqrt(a * a - fit.along * fit.along);
  }
  if (k <= 0.0f) return false;

  arc.cx = cx;
  arc.cy = cy;
  arc.z = e.z[1];
  arc.a = a;
  arc.k = k;
  arc.cos_theta = cos_theta;
  arc.sin_theta = sin_theta;
  arc.end = direction_angle(p3.along, p3.across / k);
  arc.start = n < 6 ? 0.0f : direction_angle(p2.along, p2.across / k);
  if (full_turn) arc.end = arc.start;
  arc.clockwise = e.type_code == TYPE_CLOCKWISE_ARC;
  return true;
}
}  // namespace

void export_arc(ExportTarget& target, const Entity& e) {
  if (e.count < 3) return;
  const bool circle = e.x[2] == e.x[3] && e.y[2] == e.y[3];
  const ChainPoint centre{e.x[1], e.y[1], e.z[1]};
  const float radius = vector_3d(e.x[1], e.y[1], e.z[1], e.x[2], e.y[2], e.z[2]).length;
  if (circle) {
    target.sink.circle(style_of(e), centre, radius);
    return;
  }
  const float start = direction_angle(e.x[2] - e.x[1], e.y[2] - e.y[1]);
  const Vector2 to_end = vector_2d(e.x[1], e.y[1], e.x[3], e.y[3]);
  const float end = direction_angle(to_end.dx, to_end.dy);
  target.sink.arc(style_of(e), centre, radius, start, end);
}

void export_ellipse(ExportTarget& target, const Entity& e) {
  Entity drawn = e;
  EllipseArc arc;
  if (fit_ellipse(drawn, arc) && approximate_ellipse_arc(arc, drawn)) export_line(target, drawn);
}
