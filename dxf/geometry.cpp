/*
 * Computes lengths, angles, plane normals and level frames in single precision, with half and full
 * turns taken from PI_10. Degenerate input gets a defined result instead of a division by zero. A
 * normal from plane_normal feeds plane_frame, whose factors to_plane and from_plane then apply.
 */
#include "dxf/geometry.h"

#include <cmath>

Vector2 vector_2d(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float square = dx * dx + dy * dy;
  // Very small differences can underflow when squared, so the length may be 0 although dx or dy is
  // not.
  return {dx, dy, square > 0.0f ? std::sqrt(square) : 0.0f};
}

Vector3 vector_3d(float x1, float y1, float z1, float x2, float y2, float z2) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float dz = z2 - z1;
  const float square = dx * dx + dy * dy + dz * dz;
  return {dx, dy, dz, square > 0.0f ? std::sqrt(square) : 0.0f};
}

float direction_angle(float dx, float dy) {
  constexpr auto half_pi = static_cast<float>(PI_10 / 2);
  if (dx != 0.0f) {
    float angle = std::atan(dy / dx);
    // atan covers just the right half plane; (-1, -1) gives 45 degrees there and 225 after the
    // half turn.
    if (dx < 0.0f) angle = static_cast<float>(angle + PI_10);
    return angle;
  }
  if (dy > 0.0f) return half_pi;
  if (dy < 0.0f) return -half_pi;
  return 0.0f;
}

float sweep_angle(float from, float to) {
  constexpr double full_turn = PI_10 + PI_10;
  float sweep = to - from;
  // Corrects by a single turn, so the angles must not lie further apart than two. Equal angles
  // give 0, not a full turn.
  if (sweep < 0.0f) {
    sweep = static_cast<float>(sweep + full_turn);
  } else if (sweep > full_turn) {
    sweep = static_cast<float>(sweep - full_turn);
  }
  return sweep;
}

Normal plane_normal(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) {
  const float ax = x2 - x1, ay = y2 - y1, az = z2 - z1;
  const float bx = x3 - x1, by = y3 - y1, bz = z3 - z1;
  Normal n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
  const float square = n.x * n.x + n.y * n.y + n.z * n.z;
  if (square > 0.0f) {
    const float length = std::sqrt(square);
    n = {n.x / length, n.y / length, n.z / length};
  }
  // The tolerance keeps rounding noise in z from reversing the normal of a vertical plane, whose
  // side follows the order of the points.
  if (n.z < -0.0001f) n = {-n.x, -n.y, -n.z};
  return n;
}

double degrees(float radians) { return (180.0 * static_cast<double>(radians)) / PI_10; }

float radians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * PI_10 / 180.0); }

namespace {
float root_of_positive(float square) { return square > 0.0f ? std::sqrt(square) : 0.0f; }
}  // namespace

PlaneFrame plane_frame(Normal n) {
  const float h = root_of_positive(n.x * n.x + n.z * n.z);
  const float l = root_of_positive(n.x * n.x + n.y * n.y + n.z * n.z);
  PlaneFrame frame;
  // A normal along Y has h = 0 and keeps the default first turn, none; the second does all the
  // work.
  if (h > 0.0f) {
    frame.c1 = n.x / h;
    frame.s1 = n.z / h;
  }
  if (l > 0.0f) {
    frame.c2 = n.y / l;
    frame.s2 = h / l;
  }
  return frame;
}

ChainPoint to_plane(const PlaneFrame& f, ChainPoint p) {
  const float x = f.s1 * p.x - f.c1 * p.z;
  const float t = f.c1 * p.x + f.s1 * p.z;
  return {x, f.s2 * p.y - f.c2 * t, f.c2 * p.y + f.s2 * t};
}

ChainPoint from_plane(const PlaneFrame& f, ChainPoint p) {
  // Undoes the turns in reverse order: the one about X first, giving t and y, then the one about
  // Y.
  const float t = f.s2 * p.z - f.c2 * p.y;
  const float y = f.c2 * p.z + f.s2 * p.y;
  return {f.c1 * t + f.s1 * p.x, y, f.s1 * t - f.c1 * p.x};
}
