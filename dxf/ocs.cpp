/*
 * Builds an entity's axes from its extrusion direction and carries points from them into world
 * coordinates. The axes are worked out in double precision and stored in single. A world system is
 * returned with its default axes, and both conversions leave early on it, so such points pass
 * without any rounding.
 */
#include "dxf/ocs.h"

#include <cmath>

namespace {
/// Closer than this to the world Z axis (in X and in Y), X is built from world Y.
constexpr double ARBITRARY_AXIS_LIMIT = 1.0 / 64.0;

struct Axis {
  double x, y, z;
};

Axis cross(Axis a, Axis b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Needs a vector of non-zero length, since it divides by it.
Axis unit(Axis a) {
  const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / length, a.y / length, a.z / length};
}

Normal single(Axis a) { return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)}; }
}  // namespace

Ocs ocs_for_extrusion(float ex, float ey, float ez) {
  Ocs ocs;
  const Axis n{ex, ey, ez};
  const double square = n.x * n.x + n.y * n.y + n.z * n.z;
  // A NaN fails the first test and an infinite component the second.
  if (!(square > 0.0) || !std::isfinite(square) || (ex == 0.0f && ey == 0.0f && ez > 0.0f)) return ocs;
  const Axis z = unit(n);
  const bool near_z = std::fabs(z.x) < ARBITRARY_AXIS_LIMIT && std::fabs(z.y) < ARBITRARY_AXIS_LIMIT;
  // The world axis chosen is never nearly parallel to z, so the cross product has a length to
  // divide by. For (0, 0, -1), X becomes (-1, 0, 0) and Y (0, 1, 0).
  const Axis x = unit(cross(near_z ? Axis{0.0, 1.0, 0.0} : Axis{0.0, 0.0, 1.0}, z));
  const Axis y = unit(cross(z, x));
  ocs.x_axis = single(x);
  ocs.y_axis = single(y);
  ocs.z_axis = single(z);
  ocs.is_world = false;
  // Tested on the exact input, not by the 1/64 limit: (0, 0.001, 1) takes X from world Y but is
  // not level.
  ocs.is_level = ex == 0.0f && ey == 0.0f;
  ocs.is_upside_down = ocs.is_level && ez < 0.0f;
  return ocs;
}

ChainPoint ocs_to_world(const Ocs& ocs, ChainPoint p) {
  if (ocs.is_world) return p;
  const double x = p.x, y = p.y, z = p.z;
  const Normal& a = ocs.x_axis;
  const Normal& b = ocs.y_axis;
  const Normal& c = ocs.z_axis;
  return {static_cast<float>(x * a.x + y * b.x + z * c.x), static_cast<float>(x * a.y + y * b.y + z * c.y),
          static_cast<float>(x * a.z + y * b.z + z * c.z)};
}

void ocs_to_drawing(const Ocs& ocs, Entity& e, int first, int last) {
  if (ocs.is_world) return;
  for (int i = first; i <= last; ++i) {
    const ChainPoint world = ocs_to_world(ocs, {e.x[i], e.y[i], -e.z[i]});
    e.x[i] = world.x;
    e.y[i] = world.y;
    e.z[i] = -world.z;
  }
}
