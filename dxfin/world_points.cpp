/*
 * Vector arithmetic in double precision for curves and texts, and the step from there to stored
 * line records. Entities in a plane of their own get their axes from object_axes, and to_world
 * carries their points over. store_world_chain then narrows a finished chain to single precision,
 * negates Z and fills import.entity, storing it each time it is full.
 */
#include "dxfin/world_points.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/status.h"
#include "format/record_types.h"

namespace {
/// Within this of the world Z axis in X and Y, an extrusion takes its X
/// axis from world Y.
constexpr double ARBITRARY_AXIS_LIMIT = 1.0 / 64.0;
}  // namespace

WorldPoint operator+(WorldPoint a, WorldPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
WorldPoint operator-(WorldPoint a, WorldPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
WorldPoint operator*(double s, WorldPoint a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(WorldPoint a, WorldPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
WorldPoint cross(WorldPoint a, WorldPoint b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(WorldPoint a) { return std::sqrt(dot(a, a)); }
WorldPoint unit(WorldPoint a) {
  const double l = length(a);
  return l > 0.0 ? (1.0 / l) * a : a;
}
bool is_finite(WorldPoint a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

ObjectAxes object_axes(DxfVector extrusion) {
  ObjectAxes axes;
  const WorldPoint z = unit({extrusion.x, extrusion.y, extrusion.z});
  if (!is_finite(z) || length(z) == 0.0) return axes;
  axes.z = z;
  // Near the world Z axis a cross product with that axis would be almost zero and its direction
  // unreliable, so world Y stands in. Extrusion (0, 0, -1) gives X (-1, 0, 0) and Y (0, 1, 0);
  // extrusion (1, 0, 0) takes the other branch and gives X (0, 1, 0) and Y (0, 0, 1).
  const bool near_world_z = std::fabs(z.x) < ARBITRARY_AXIS_LIMIT && std::fabs(z.y) < ARBITRARY_AXIS_LIMIT;
  axes.x = unit(cross(near_world_z ? WorldPoint{0.0, 1.0, 0.0} : WorldPoint{0.0, 0.0, 1.0}, z));
  axes.y = unit(cross(z, axes.x));
  return axes;
}

WorldPoint to_world(const ObjectAxes& axes, WorldPoint p) {
  return p.x * axes.x + p.y * axes.y + p.z * axes.z;
}

int store_world_chain(DxfImport& import, const std::vector<WorldPoint>& chain) {
  Entity& e = import.entity;
  e.type_code = TYPE_LINE;
  e.count = 0;
  int records = 0;
  for (size_t i = 0; i < chain.size(); ++i) {
    const auto x = static_cast<float>(chain[i].x);
    const auto y = static_cast<float>(chain[i].y);
    const auto z = static_cast<float>(-chain[i].z);
    const int last = e.count;
    // Compared after narrowing, since points that differ as doubles may be the same float. Only
    // neighbours are compared, so the closing point of an outline is kept.
    if (last > 0 && e.x[last] == x && e.y[last] == y && e.z[last] == z) continue;
    // A full record is stored only when a further point arrives: 200 distinct points make one
    // record, 201 make two, the second holding points 200 and 201.
    if (last == Entity::MAX_POINTS) {
      if (store_entity(import.store, import.entity, import.messages) == STATUS_FAILED) return records;
      ++records;
      e.type_code = TYPE_LINE;
      // Relies on the points still being in the entity after it was stored.
      e.x[1] = e.x[last];
      e.y[1] = e.y[last];
      e.z[1] = e.z[last];
      e.count = 1;
    }
    ++e.count;
    e.x[e.count] = x;
    e.y[e.count] = y;
    e.z[e.count] = z;
  }
  // A lone point is no line; this is reached when all the points coincide or the chain is empty.
  if (e.count >= 2) {
    if (store_entity(import.store, import.entity, import.messages) != STATUS_FAILED) ++records;
  }
  return records;
}

bool is_single_point(const std::vector<WorldPoint>& chain) {
  const auto same = [](double a, double b) { return static_cast<float>(a) == static_cast<float>(b); };
  // An empty chain counts as a single point: all_of is then true without front() being called.
  return std::all_of(chain.begin(), chain.end(), [&](WorldPoint p) {
    return same(p.x, chain.front().x) && same(p.y, chain.front().y) && same(p.z, chain.front().z);
  });
}

void count_entity_not_translated(DxfImport& import, std::string_view name) {
  ++import.report.not_translated[std::string(name)];
}
