/*
 * Cuts a polygon into faces of four corners that share corner 1. export_face first asks
 * is_fan_from_first whether the plan view allows this, and hands the entity to export_line if not.
 * Otherwise it works on its own copy, calling write_3dface for corners 1 to 4 and closing the gap
 * after each face.
 */
#include "dxfout/face_export.h"

#include "dxf/geometry.h"
#include "dxfout/line_export.h"

namespace {
// Separate bits, so that OR-ing the turns together shows whether both kinds occurred.
enum TurnSeen : unsigned { HALF_TURN_OR_MORE = 1, LESS_THAN_HALF_TURN = 2 };

/// The turn from the direction "corner `from` to corner 1" to the direction
/// "corner `to` to corner 1".
unsigned turn_seen(const Entity& e, int from, int to) {
  const float a = direction_angle(e.x[1] - e.x[from], e.y[1] - e.y[from]);
  const float b = direction_angle(e.x[1] - e.x[to], e.y[1] - e.y[to]);
  return static_cast<double>(sweep_angle(a, b)) >= PI_10 ? HALF_TURN_OR_MORE : LESS_THAN_HALF_TURN;
}

bool same_point(const Entity& e, int a, int b) {
  return e.x[a] == e.x[b] && e.y[a] == e.y[b] && e.z[a] == e.z[b];
}
}  // namespace

bool is_fan_from_first(const Entity& e) {
  if (e.count < 3) return false;
  unsigned seen = turn_seen(e, 2, 3);
  for (int k = 3; k <= e.count - 2; ++k) seen |= turn_seen(e, k, k + 1);
  return seen != (HALF_TURN_OR_MORE | LESS_THAN_HALF_TURN);
}

void write_3dface(ExportTarget& target, const Entity& e) {
  const int last = e.count >= 4 ? 4 : 1;
  target.sink.face(style_of(e), {ChainPoint{e.x[1], e.y[1], e.z[1]}, ChainPoint{e.x[2], e.y[2], e.z[2]},
                                 ChainPoint{e.x[3], e.y[3], e.z[3]}, ChainPoint{e.x[last], e.y[last], e.z[last]}});
}

void export_face(ExportTarget& target, const Entity& entity) {
  const int stored = entity.count;
  if (!is_fan_from_first(entity)) {
    export_line(target, entity);
    return;
  }
  // The comparison is exact; a last point that differs at all stays a corner of its own.
  int m = same_point(entity, stored, 1) ? stored - 1 : stored;
  if (m < 3) {
    // Two corners and the closing copy: a line, not a face.
    export_line(target, entity);
    return;
  }
  Entity e = entity;
  e.count = m;
  // Corner 4 moves to place 2 and the rest follow, so the next face starts on the edge just used.
  // Six corners give (1 2 3 4) and, with m at 4, (1 4 5 6). Five leave m at 3, and the last face
  // is the triangle (1 4 5 1).
  while (m > 4) {
    write_3dface(target, e);
    for (int k = 4; k <= m; ++k) {
      e.x[k - 2] = e.x[k];
      e.y[k - 2] = e.y[k];
      e.z[k - 2] = e.z[k];
    }
    m -= 2;
    e.count = m;
  }
  write_3dface(target, e);
}
