/*
 * Samples an elliptical arc at equal parametric angles, each point computed along the ellipse's
 * own axes, then rotated and moved to the centre. The first semi-axis alone sets the step. The
 * points fill the entity from slot 1, and the count is written last.
 */
#include "dxf/ellipse_approximation.h"

#include <cmath>

#include "dxf/geometry.h"

namespace {
/// The approximation's step changes at these semi-axis lengths.
constexpr float MEDIUM_AXIS = 190.0f;
constexpr float LONG_AXIS = 570.0f;
}  // namespace

float ellipse_step(float a) {
  float step = 0.0f;
  if (a >= LONG_AXIS) {
    step = static_cast<float>(PI_10 / 95);
  } else if (a >= MEDIUM_AXIS) {
    // Three times the step just below 190; at 570 it meets the constant step, as 6 pi / 570 is pi
    // / 95.
    step = static_cast<float>(6 * PI_10 / a);
  } else {
    step = static_cast<float>(2 * PI_10 / a);
  }
  if (step > PI_10 / 4) step = static_cast<float>(PI_10 / 4);
  return step;
}

bool approximate_ellipse_arc(const EllipseArc& arc, Entity& e) {
  // Written as a negation so that a NaN axis is refused too.
  if (!(arc.a > 0.0f)) return false;
  const float step = ellipse_step(arc.a);
  constexpr double full_turn = PI_10 + PI_10;
  // The last slot is kept for the point at the end.
  constexpr int last_step_point = Entity::MAX_POINTS - 1;
  int m = 0;
  auto add_point = [&](float angle) {
    ++m;
    const float x = arc.a * std::cos(angle);
    const float y = arc.a * arc.k * std::sin(angle);
    e.x[m] = x * arc.cos_theta - y * arc.sin_theta + arc.cx;
    e.y[m] = x * arc.sin_theta + y * arc.cos_theta + arc.cy;
    e.z[m] = arc.z;
  };
  float start = arc.start;
  float end = arc.end;
  if (!arc.clockwise) {
    // One turn at most is added: from 0.3 to 0 the end becomes about 6.283.
    if (start >= end) end = static_cast<float>(end + full_turn);
    while (end > start && m < last_step_point) {
      add_point(start);
      start += step;
    }
  } else {
    if (end >= start) end = static_cast<float>(end - full_turn);
    while (start > end && m < last_step_point) {
      add_point(start);
      start -= step;
    }
  }
  // Computed from the end angle itself, so the last gap may be shorter than a step.
  add_point(end);
  e.count = m;
  return true;
}
