/*
 * Writes a chain of points and then the mark at its tip, using current_entity as the working area
 * for both. export_arrow_line takes the size and style out of the entity and leaves only the
 * chain, and write_end_mark writes that chain before it puts the mark's points in its place.
 * export_arrow_chain builds such an entity from loose points and sends it the same way.
 */
#include "dxfout/arrow_export.h"

#include "dxf/geometry.h"
#include "dxfout/arc_export.h"
#include "dxfout/line_export.h"

namespace {
constexpr float ARROW_HALF_WIDTH = 0.2f;

// Overwrites the entity's points from 1 on, so the chain must have been written by then.
void set_mark(CurrentEntity& e, std::initializer_list<ChainPoint> points) {
  int k = 0;
  for (const ChainPoint& p : points) set_entity_point(e, ++k, p);
  e.count = k;
}
}  // namespace

ChainPoint entity_point(const CurrentEntity& e, int k) {
  const auto i = static_cast<size_t>(k);
  return {e.x[i], e.y[i], e.z[i]};
}

void set_entity_point(CurrentEntity& e, int k, ChainPoint p) {
  const auto i = static_cast<size_t>(k);
  e.x[i] = p.x;
  e.y[i] = p.y;
  e.z[i] = p.z;
}

void export_arrow_line(DxfOutput& out) {
  CurrentEntity& e = out.store.current_entity;
  const int n = e.count;
  if (n < 4) return;
  const ChainPoint from = entity_point(e, n - 1);
  const ChainPoint to = entity_point(e, n);
  const float size = vector_3d(from.x, from.y, from.z, to.x, to.y, to.z).length;
  // Drops the two size points, so the writers below see the chain alone.
  e.count = n - 2;
  const int style = e.line_type;
  e.line_type = 0;
  switch (style) {
    case END_MARK_OPEN_ARROW:
    case END_MARK_TICK:
    case END_MARK_DOT:
    case END_MARK_CLOSED_ARROW:
      write_end_mark(out, style, size);
      break;
    case END_MARK_ARC:
      export_arc(out);
      break;
    default:
      write_polyline(out);
      break;
  }
  e.line_type = style;
}

void write_end_mark(DxfOutput& out, int style, float size) {
  CurrentEntity& e = out.store.current_entity;
  const int n = e.count;
  if (n < 2) return;
  const ChainPoint tip = entity_point(e, n);
  const ChainPoint before = entity_point(e, n - 1);
  const Vector3 last = vector_3d(before.x, before.y, before.z, tip.x, tip.y, tip.z);
  // Written as a negated comparison so that a length that is not a number also returns here,
  // before the division.
  if (!(last.length > SHORTEST_MARKED_SEGMENT)) return;
  const float c = last.dx / last.length;
  const float s = last.dy / last.length;
  write_polyline(out);

  float dx = size * c;
  float dy = size * s;
  const float px = ARROW_HALF_WIDTH * dx;
  const float py = ARROW_HALF_WIDTH * dy;
  // For a tip at (100, 0), a chain coming from the left and size 10, dx is 10 and py is 0, so left
  // is (90, 2) and right (90, -2).
  const ChainPoint left{tip.x - dx - py, tip.y - dy + px, tip.z};
  const ChainPoint right{tip.x - dx + py, tip.y - dy - px, tip.z};
  switch (style) {
    case END_MARK_OPEN_ARROW:
      set_mark(e, {left, tip, right});
      write_polyline(out);
      break;
    case END_MARK_TICK:
      dx /= 2;
      dy /= 2;
      // The same tip gives half steps of 5 and a stroke from (105, 5) to (95, -5).
      set_mark(e, {{tip.x + dx - dy, tip.y + dx + dy, tip.z}, {tip.x - dx + dy, tip.y - dx - dy, tip.z}});
      write_polyline(out);
      break;
    case END_MARK_DOT: {
      dx /= 4;
      dy /= 4;
      const ChainPoint on_circle{tip.x - dx, tip.y - dy, tip.z};
      // Equal start and end points make export_arc write a CIRCLE, here with a radius of a quarter
      // of the size in plan.
      set_mark(e, {tip, on_circle, on_circle});
      export_arc(out);
      break;
    }
    case END_MARK_CLOSED_ARROW:
      set_mark(e, {left, tip, right, left});
      write_polyline(out);
      break;
    default:
      break;
  }
}

void export_arrow_chain(DxfOutput& out, std::initializer_list<ChainPoint> chain, int style, float size) {
  CurrentEntity& e = out.store.current_entity;
  int k = 0;
  for (const ChainPoint& p : chain) set_entity_point(e, ++k, p);
  set_entity_point(e, ++k, {0.0f, 0.0f, 0.0f});
  set_entity_point(e, ++k, {size, 0.0f, 0.0f});
  e.count = k;
  e.line_type = style;
  export_arrow_line(out);
}
