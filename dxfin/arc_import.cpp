#include "dxfin/arc_import.h"

#include <cmath>
#include <utility>

#include "dxf/ellipse_approximation.h"
#include "dxf/geometry.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/line_import.h"
#include "format/record_types.h"

namespace {
/// How far a start point on the centre is moved for the walls.
constexpr float SMALLEST_WALL_RADIUS = 0.01f;
/// The store's tolerance for one corner: a wall between points closer than
/// this in all three coordinates has no width.
constexpr float CORNER_TOLERANCE = 0.0001f;
/// From this semi-axis on, the ellipse steps are the finest, pi / 95.
constexpr float FINEST_STEP_AXIS = 570.0f;
/// The fourth point of a three-dimensional arc lies this far from its end.
constexpr float PLANE_POINT_DX = 10.0f;
constexpr float PLANE_POINT_DY = 11.0f;

/// The angle steps add up in single precision, so the last step may fall a
/// hair short of the end: that point goes, the end stays.
void drop_step_at_end(Entity& e) {
  const int last = e.count;
  if (last < 3) return;
  const int before = last - 1;
  if (std::fabs(e.x[before] - e.x[last]) > CORNER_TOLERANCE || std::fabs(e.y[before] - e.y[last]) > CORNER_TOLERANCE ||
      std::fabs(e.z[before] - e.z[last]) > CORNER_TOLERANCE) {
    return;
  }
  e.x[before] = e.x[last];
  e.y[before] = e.y[last];
  e.z[before] = e.z[last];
  e.count = before;
}

void set_point(Entity& e, int i, ChainPoint p) {
  e.x[i] = p.x;
  e.y[i] = p.y;
  e.z[i] = p.z;
}

void swap_points(Entity& e, int a, int b) {
  std::swap(e.x[a], e.x[b]);
  std::swap(e.y[a], e.y[b]);
  std::swap(e.z[a], e.z[b]);
}

/// An arc in a tilted plane: a line record through points along it, in its
/// plane's coordinates first, then in the world's. With a thickness the
/// line also gets walls; like a three-point arc of radius 0, one of radius
/// 0 gives only walls, around a circle of radius 0.01.
void store_arc_chain(DxfImport& import, const PlaneArc& arc, const Ocs& ocs) {
  Entity& e = import.entity;
  const bool no_radius = !(arc.radius > 0.0f);
  if (no_radius && import.thickness == 0.0f) return;
  if (!arc_points(e, arc.centre, no_radius ? SMALLEST_WALL_RADIUS : arc.radius, arc.start_angle,
                  no_radius ? arc.start_angle : arc.end_angle)) {
    return;
  }
  ocs_to_drawing(ocs, e, 1, e.count);
  e.type_code = TYPE_LINE;
  if (!no_radius) {
    const Entity line = e;
    store_entity(import.store, import.entity, import.messages);
    e = line;
  }
  if (!walls_seen_edge_on(import, import.thickness, import.extrusion)) build_walls(import, import.thickness, import.extrusion);
}
}  // namespace

void build_arc_walls(DxfImport& import) {
  // Seen from above the walls are the arc, which is stored on its own.
  if (import.thickness == 0.0f || walls_seen_edge_on(import, import.thickness, import.extrusion)) return;
  Entity& e = import.entity;
  Vector2 to_start = vector_2d(e.x[1], e.y[1], e.x[2], e.y[2]);
  if (to_start.length == 0.0f) {
    e.x[2] += SMALLEST_WALL_RADIUS;
    to_start = vector_2d(e.x[1], e.y[1], e.x[2], e.y[2]);
  }
  const Vector2 to_end = vector_2d(e.x[1], e.y[1], e.x[3], e.y[3]);
  EllipseArc arc;
  arc.cx = e.x[1];
  arc.cy = e.y[1];
  arc.z = e.z[1];
  arc.a = to_start.length;
  arc.start = direction_angle(to_start.dx, to_start.dy);
  // A start point moved off the centre leaves the end on it: a whole circle.
  arc.end = to_end.length == 0.0f ? arc.start : direction_angle(to_end.dx, to_end.dy);
  if (!approximate_ellipse_arc(arc, e)) return;
  drop_step_at_end(e);
  build_walls(import, import.thickness, import.extrusion);
}

bool arc_points(Entity& e, ChainPoint centre, float radius, float start, float end) {
  if (!(radius > 0.0f)) return false;
  // The steps of an ellipse this large, on a circle of the arc's radius.
  EllipseArc fine;
  fine.a = FINEST_STEP_AXIS;
  fine.start = start;
  fine.end = end;
  approximate_ellipse_arc(fine, e);
  drop_step_at_end(e);
  const float scale = radius / FINEST_STEP_AXIS;
  for (int i = 1; i <= e.count; ++i) {
    e.x[i] = centre.x + e.x[i] * scale;
    e.y[i] = centre.y + e.y[i] * scale;
    e.z[i] = centre.z;
  }
  return true;
}

void store_plane_arc(DxfImport& import, const PlaneArc& arc, const Ocs& ocs) {
  Entity& e = import.entity;
  if (!ocs.is_level) {
    store_arc_chain(import, arc, ocs);
    return;
  }
  set_point(e, 1, arc.centre);
  set_point(e, 2, arc.start);
  set_point(e, 3, arc.end);
  ocs_to_drawing(ocs, e, 1, 3);
  // Seen from above, an arc whose plane faces down runs clockwise.
  if (ocs.is_upside_down) swap_points(e, 2, 3);
  e.count = 3;
  if (import.is_3d) {
    e.x[4] = e.x[3] + PLANE_POINT_DX;
    e.y[4] = e.y[3] + PLANE_POINT_DY;
    e.z[4] = e.z[3];
    e.count = 4;
  }
  // Compared as values, so a centre at -0 is not told from one at 0.
  const bool on_centre = e.x[2] == e.x[1] && e.y[2] == e.y[1] && e.z[2] == e.z[1];
  if (!on_centre) {
    e.type_code = TYPE_ARC;
    // The store keeps the points of an arc as they are: the walls start from them.
    store_entity(import.store, import.entity, import.messages);
  }
  build_arc_walls(import);
}

void dxf_arc_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  import.thickness = 0.0f;
  import.elevation = 0.0f;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  float radius = 1.0f;
  float start = 0.0f;
  float end = 0.0f;
  float cx = 0.0f, cy = 0.0f, cz = 0.0f;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::X: cx = group.value; break;
      case dxf_code::Y: cy = group.value; break;
      case dxf_code::Z: cz = -group.value; break;
      case dxf_code::ELEVATION: import.elevation = -group.value; break;
      case dxf_code::THICKNESS: import.thickness = -group.value; break;
      case dxf_code::RADIUS: radius = group.value; break;
      case dxf_code::START_ANGLE: start = radians(group.value); break;
      case dxf_code::END_ANGLE: end = radians(group.value); break;
      default:
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  cz += import.elevation;
  PlaneArc arc;
  arc.centre = {cx, cy, cz};
  arc.start = {cx + radius * std::cos(start), cy + radius * std::sin(start), cz};
  arc.end = {cx + radius * std::cos(end), cy + radius * std::sin(end), cz};
  arc.radius = radius;
  arc.start_angle = start;
  arc.end_angle = end;
  store_plane_arc(import, arc, entity_ocs(import));
}
