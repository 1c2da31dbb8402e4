#include "dxfout/face_export.h"

#include "dxf/geometry.h"
#include "dxfout/line_export.h"

namespace {
enum TurnSeen : unsigned { HALF_TURN_OR_MORE = 1, LESS_THAN_HALF_TURN = 2 };

/// The turn from the direction "corner `from` to corner 1" to the direction
/// "corner `to` to corner 1".
unsigned turn_seen(const CurrentEntity& e, int from, int to) {
  const float a = direction_angle(e.x[1] - e.x[from], e.y[1] - e.y[from]);
  const float b = direction_angle(e.x[1] - e.x[to], e.y[1] - e.y[to]);
  return static_cast<double>(sweep_angle(a, b)) >= PI_10 ? HALF_TURN_OR_MORE : LESS_THAN_HALF_TURN;
}

bool same_point(const CurrentEntity& e, int a, int b) {
  return e.x[a] == e.x[b] && e.y[a] == e.y[b] && e.z[a] == e.z[b];
}

/// Point `point` of the entity as corner `corner` (0 to 3) of the face.
void write_corner(DxfOutput& out, const CurrentEntity& e, int point, int16_t corner) {
  dxf_group_coord(out, static_cast<int16_t>(dxf_code::X + corner), e.x[point]);
  dxf_group_coord(out, static_cast<int16_t>(dxf_code::Y + corner), e.y[point]);
  dxf_group_coord_z(out, static_cast<int16_t>(dxf_code::Z + corner), e.z[point]);
}
}  // namespace

bool is_fan_from_first(const CurrentEntity& e) {
  if (e.count < 3) return false;
  unsigned seen = turn_seen(e, 2, 3);
  for (int k = 3; k <= e.count - 2; ++k) seen |= turn_seen(e, k, k + 1);
  return seen != (HALF_TURN_OR_MORE | LESS_THAN_HALF_TURN);
}

void write_3dface(DxfOutput& out) {
  const CurrentEntity& e = out.store.current_entity;
  dxf_entity_head(out, dxf_name::FACE_3D, dxf_layer_name(out, e.layer), e.colour, e.line_type);
  write_corner(out, e, 1, 0);
  write_corner(out, e, 2, 1);
  write_corner(out, e, 3, 2);
  write_corner(out, e, e.count >= 4 ? 4 : 1, 3);
}

void export_face(DxfOutput& out) {
  CurrentEntity& e = out.store.current_entity;
  const int stored = e.count;
  if (!is_fan_from_first(e)) {
    export_line(out);
    return;
  }
  int m = same_point(e, stored, 1) ? stored - 1 : stored;
  if (m < 3) {
    // Two corners and the closing copy: a line, not a face.
    export_line(out);
    return;
  }
  e.count = m;
  while (m > 4) {
    write_3dface(out);
    for (int k = 4; k <= m; ++k) {
      e.x[k - 2] = e.x[k];
      e.y[k - 2] = e.y[k];
      e.z[k - 2] = e.z[k];
    }
    m -= 2;
    e.count = m;
  }
  write_3dface(out);
}
