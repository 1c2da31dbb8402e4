#include "dxfin/line_import.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "console/status.h"
#include "console/text.h"
#include "dxf/geometry.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "format/record_types.h"

namespace {
constexpr int CORNERS = 4;
/// Summed difference of the two unit normals above which a face is not plane.
constexpr float PLANE_TOLERANCE = 0.01f;
/// The store's tolerance for one corner: closer in all three coordinates is the same corner.
constexpr float CORNER_TOLERANCE = 0.0001f;

/// Points 1 to 4 at the origin, one point.
void reset_corners(Entity& e) {
  for (int i = 1; i <= CORNERS; ++i) e.x[i] = e.y[i] = e.z[i] = 0.0f;
  e.count = 1;
}

/// Groups 10 to 13, 20 to 23 and 30 to 33. The count is the highest
/// corner whose X was read, in whatever order the groups come.
bool take_corner_group(Entity& e, const DxfGroup& group) {
  const int offset = group.code % 10;
  if (offset > dxf_code::LAST_POINT_OFFSET) return false;
  const int point = offset + 1;
  switch (group.code - offset) {
    case dxf_code::X:
      e.x[point] = group.value;
      e.count = std::max(e.count, point);
      return true;
    case dxf_code::Y: e.y[point] = group.value; return true;
    case dxf_code::Z: e.z[point] = -group.value; return true;
    default: return false;
  }
}

void copy_point(Entity& e, int to, int from) {
  e.x[to] = e.x[from];
  e.y[to] = e.y[from];
  e.z[to] = e.z[from];
}

void swap_points(Entity& e, int a, int b) {
  std::swap(e.x[a], e.x[b]);
  std::swap(e.y[a], e.y[b]);
  std::swap(e.z[a], e.z[b]);
}

bool same_corner(const Entity& e, int a, int b) {
  return std::fabs(e.x[a] - e.x[b]) <= CORNER_TOLERANCE && std::fabs(e.y[a] - e.y[b]) <= CORNER_TOLERANCE &&
         std::fabs(e.z[a] - e.z[b]) <= CORNER_TOLERANCE;
}

bool in_block_definition(int64_t layer) { return layer > LAST_DRAWING_LAYER; }

/// Appends points 2 to count of the LINE at hand to the line
/// record stored last, when the LINE continues it.
bool join_to_last_line(DxfImport& import) {
  DrawingStore& store = import.store;
  const Entity& line = import.entity;
  const int32_t last = store.entity_count;
  if (last < 1) return false;
  EntityRecord record;
  read_entity(store.tables, last, ENTITY_ALL_FIELDS, record);
  if (record.type_code != TYPE_LINE) return false;
  if (record.point_count >= Entity::MAX_POINTS - line.count) return false;
  // The first LINE after a REPEAT starts what the REPEAT copies.
  if (import.repeat_depth > 0 && last < innermost_repeat_start(import)) return false;
  if (in_block_definition(record.layer) != in_block_definition(store.current_layer)) return false;
  if (in_block_definition(record.layer) && static_cast<int64_t>(record.layer) != store.current_layer) return false;
  const uint32_t appended = static_cast<uint32_t>(line.count - 1);
  // The record's points must end the point table for the new ones to follow them.
  if (record.point_count == 0 || record.first_point_index + record.point_count != store.point_count) return false;
  if (store.point_count + appended > store.point_capacity) return false;
  float x = 0, y = 0, z = 0;
  read_point(store.tables.points, record.first_point_index + record.point_count - 1u, x, y, z);
  bool equal = false;
  points_equal(x, y, z, line.x[1], line.y[1], line.z[1], equal);
  if (!equal) return false;
  for (int i = 2; i <= line.count; ++i) write_point(store.tables.points, store.point_count++, line.x[i], line.y[i], line.z[i]);
  write_entity_field(store.tables, last, entity_field::POINT_COUNT, record.point_count + appended);
  return true;
}

bool same_corner_seen(const Entity& e, int a, int b, bool from_above) {
  if (!from_above) return same_corner(e, a, b);
  return std::fabs(e.x[a] - e.x[b]) <= CORNER_TOLERANCE && std::fabs(e.y[a] - e.y[b]) <= CORNER_TOLERANCE;
}

/// The offset of a wall of that thickness along the direction, in drawing terms.
DxfVector wall_offset(float thickness, DxfVector direction) {
  float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (!(length > 0.0f) || !std::isfinite(length)) {
    direction = DxfVector{0.0f, 0.0f, 1.0f};
    length = 1.0f;
  }
  const float dxf_thickness = -thickness;
  return {dxf_thickness * direction.x / length, dxf_thickness * direction.y / length,
          -(dxf_thickness * direction.z / length)};
}
}  // namespace

void store_face_or_line(DxfImport& import) {
  Entity& e = import.entity;
  const bool from_above = !import.is_3d;
  // The corners as the store counts them: each that differs from the one
  // kept before it, and the last not when it closes the polygon.
  int kept = e.count > 0 ? 1 : 0;
  int last = 1;
  for (int i = 2; i <= e.count; ++i) {
    if (!same_corner_seen(e, i, last, from_above)) ++kept, last = i;
  }
  if (kept > 1 && same_corner_seen(e, last, 1, from_above)) --kept;
  if (kept >= 3) {
    e.type_code = TYPE_FACE;
    store_entity(import.store, import.entity, import.messages);
    return;
  }
  if (e.count < 1) return;
  int chain = 1;
  for (int i = 2; i <= e.count && chain < kept; ++i) {
    if (!same_corner_seen(e, i, chain, from_above)) copy_point(e, ++chain, i);
  }
  e.count = chain;
  e.type_code = TYPE_LINE;
  store_entity(import.store, import.entity, import.messages);
}

void store_mesh_face(DxfImport& import) {
  Entity& e = import.entity;
  if (e.count < 1) return;
  if (import.is_3d) {
    store_face_or_line(import);
    return;
  }
  copy_point(e, ++e.count, 1);
  e.type_code = TYPE_LINE;
  store_entity(import.store, import.entity, import.messages);
}

bool walls_seen_edge_on(const DxfImport& import, float thickness, DxfVector direction) {
  if (import.is_3d || thickness == 0.0f) return false;
  const DxfVector offset = wall_offset(thickness, direction);
  return std::fabs(offset.x) <= CORNER_TOLERANCE && std::fabs(offset.y) <= CORNER_TOLERANCE;
}

void build_walls(DxfImport& import, float thickness, DxfVector direction) {
  if (thickness == 0.0f) return;
  Entity& e = import.entity;
  const DxfVector offset = wall_offset(thickness, direction);
  const float dx = offset.x;
  const float dy = offset.y;
  const float dz = offset.z;

  const int n = std::min(e.count, Entity::POINT_ROOM);
  std::array<float, Entity::POINT_ROOM + 1> x{}, y{}, z{};
  for (int i = 1; i <= n; ++i) {
    x[i] = e.x[i];
    y[i] = e.y[i];
    z[i] = e.z[i];
  }
  for (int i = 2; i <= n; ++i) {
    bool repeated = false;
    points_equal(x[i], y[i], z[i], x[i - 1], y[i - 1], z[i - 1], repeated);
    if (repeated) continue;
    const int from = i - 1;
    const float corner_x[] = {x[from], x[i], x[i] + dx, x[from] + dx, x[from]};
    const float corner_y[] = {y[from], y[i], y[i] + dy, y[from] + dy, y[from]};
    const float corner_z[] = {z[from], z[i], z[i] + dz, z[from] + dz, z[from]};
    for (int c = 0; c < 5; ++c) {
      e.x[c + 1] = corner_x[c];
      e.y[c + 1] = corner_y[c];
      e.z[c + 1] = corner_z[c];
    }
    e.count = 5;
    store_face_or_line(import);
  }
}

void dxf_line_entity(DxfImport& import, int kind) {
  Entity& e = import.entity;
  import.thickness = 0.0f;
  import.elevation = 0.0f;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  reset_corners(e);
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::ELEVATION: import.elevation = -group.value; break;
      case dxf_code::THICKNESS: import.thickness = -group.value; break;
      default:
        if (dxf_take_style_group(import)) break;
        if (group.code >= dxf_code::X && group.code <= dxf_code::Z + dxf_code::LAST_POINT_OFFSET) {
          take_corner_group(e, group);
        } else {
          dxf_take_extrusion(import);
        }
        break;
    }
    read_group(import);
  }
  const bool plane_entity = kind == LINE_KIND_TRACE || kind == LINE_KIND_SOLID;
  // DXF lists the corners of a trace or solid as lower left, lower right,
  // upper left, upper right: the outline runs 1, 2, 4, 3 and back to 1.
  if (plane_entity && e.count == CORNERS) {
    swap_points(e, 3, 4);
    copy_point(e, 5, 1);
    e.count = 5;
  }
  for (int i = 1; i <= e.count; ++i) e.z[i] += import.elevation;
  // A trace's or solid's corners lie in its own plane; lines and points are in world coordinates.
  if (plane_entity) {
    ocs_to_drawing(entity_ocs(import), e, 1, e.count);
  }
  if (kind == LINE_KIND_LINE && import.thickness == 0.0f && join_to_last_line(import)) return;
  e.type_code = kind == LINE_KIND_SOLID ? TYPE_FACE : TYPE_LINE;
  if (import.thickness != 0.0f && !walls_seen_edge_on(import, import.thickness, import.extrusion)) {
    build_walls(import, import.thickness, import.extrusion);
    return;
  }
  if (kind == LINE_KIND_SOLID) {
    store_face_or_line(import);
    return;
  }
  store_entity(import.store, import.entity, import.messages);
}

void dxf_face_entity(DxfImport& import, int kind) {
  Entity& e = import.entity;
  read_group(import);
  reset_corners(e);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    const bool corner = group.code >= dxf_code::X && group.code <= dxf_code::Z + dxf_code::LAST_POINT_OFFSET;
    if (!dxf_take_style_group(import) && corner) take_corner_group(e, group);
    read_group(import);
  }
  if (kind == FACE_KIND_LINE) {
    e.type_code = TYPE_LINE;
    store_entity(import.store, import.entity, import.messages);
    return;
  }
  const int closing = e.count + 1;
  copy_point(e, closing, 1);
  e.count = closing;
  // Three corners and the closing point: the split's second face would
  // hold only corners 1 and 3, so the face is one triangle either way.
  if (e.count <= CORNERS) {
    store_face_or_line(import);
    return;
  }
  const Normal a = plane_normal(e.x[1], e.y[1], e.z[1], e.x[2], e.y[2], e.z[2], e.x[3], e.y[3], e.z[3]);
  const Normal b = plane_normal(e.x[1], e.y[1], e.z[1], e.x[2], e.y[2], e.z[2], e.x[4], e.y[4], e.z[4]);
  const float difference = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
  if (!(difference > PLANE_TOLERANCE)) {
    store_face_or_line(import);
    return;
  }
  // Not plane: the triangle 1, 2, 3, then 1, 3, 4 and the points after 4.
  // The store cleans each face in place, so both start from a copy.
  const Entity whole = e;
  e.count = 3;
  store_face_or_line(import);
  e = whole;
  // Corners 1, 3, 4 and the closing point: when two of the three are one
  // corner (a triangle whose fourth corner repeats the first), the store
  // would drop this face; it is not offered, so no face counts as dropped.
  if (same_corner(e, 1, 3) || same_corner(e, 3, 4) || same_corner(e, 4, 1)) return;
  for (int i = 2; i < whole.count; ++i) copy_point(e, i, i + 1);
  e.count = whole.count - 1;
  store_face_or_line(import);
}
