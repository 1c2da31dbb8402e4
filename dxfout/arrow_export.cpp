/*
 * Writes a chain of points and the mark at its tip. export_arrow_line splits the entity into chain
 * and size and picks the writer by style; write_end_mark writes the chain first, then builds the
 * mark from the direction of the last segment. export_arrow_chain packs loose points into such an
 * entity, so its callers take the same path. Points are numbered from 1 throughout.
 */
#include "dxfout/arrow_export.h"

#include <array>

#include "dxf/geometry.h"
#include "dxfout/arc_export.h"
#include "dxfout/line_export.h"

namespace {
constexpr float ARROW_HALF_WIDTH = 0.2f;
}  // namespace

ChainPoint entity_point(const Entity& e, int k) {
  const auto i = static_cast<size_t>(k);
  return {e.x[i], e.y[i], e.z[i]};
}

void set_entity_point(Entity& e, int k, ChainPoint p) {
  const auto i = static_cast<size_t>(k);
  e.x[i] = p.x;
  e.y[i] = p.y;
  e.z[i] = p.z;
}

void export_arrow_line(ExportTarget& target, const Entity& e) {
  const int n = e.count;
  // Two chain points and two size points are the least; checked before n - 1 and n serve as
  // indexes.
  if (n < 4) return;
  const ChainPoint from = entity_point(e, n - 1);
  const ChainPoint to = entity_point(e, n);
  const float size = vector_3d(from.x, from.y, from.z, to.x, to.y, to.z).length;
  // The line-type field holds the mark style: the chain itself is continuous.
  Entity chain = e;
  chain.count = n - 2;
  // Left in place, style 1 would be read as line type 1, DASHED; the style itself is therefore
  // taken from e below.
  chain.line_type = 0;
  const int style = e.line_type;
  switch (style) {
    case END_MARK_OPEN_ARROW:
    case END_MARK_TICK:
    case END_MARK_DOT:
    case END_MARK_CLOSED_ARROW:
      write_end_mark(target, chain, style, size);
      break;
    case END_MARK_ARC:
      export_arc(target, chain);
      break;
    default:
      write_polyline(target, chain);
      break;
  }
}

void write_end_mark(ExportTarget& target, const Entity& chain, int style, float size) {
  const int n = chain.count;
  if (n < 2) return;
  const ChainPoint tip = entity_point(chain, n);
  const ChainPoint before = entity_point(chain, n - 1);
  const Vector3 last = vector_3d(before.x, before.y, before.z, tip.x, tip.y, tip.z);
  // Negated so that a NaN length stops here too.
  if (!(last.length > SHORTEST_MARKED_SEGMENT)) return;
  const float c = last.dx / last.length;
  const float s = last.dy / last.length;
  write_polyline(target, chain);

  const PrimitiveStyle mark_style = style_of(chain);
  float dx = size * c;
  float dy = size * s;
  const float px = ARROW_HALF_WIDTH * dx;
  const float py = ARROW_HALF_WIDTH * dy;
  // Tip (100, 0), direction (1, 0) and size 10 give dx 10 and px 2, so left is (90, 2) and right
  // (90, -2).
  const ChainPoint left{tip.x - dx - py, tip.y - dy + px, tip.z};
  const ChainPoint right{tip.x - dx + py, tip.y - dy - px, tip.z};
  switch (style) {
    case END_MARK_OPEN_ARROW:
      write_polyline(target, mark_style, std::array{left, tip, right});
      break;
    case END_MARK_TICK: {
      dx /= 2;
      dy /= 2;
      // In the same example the halved dx is 5, and the stroke runs from (105, 5) to (95, -5).
      write_polyline(target, mark_style,
                     std::array{ChainPoint{tip.x + dx - dy, tip.y + dx + dy, tip.z},
                                ChainPoint{tip.x - dx + dy, tip.y - dx - dy, tip.z}});
      break;
    }
    case END_MARK_DOT: {
      dx /= 4;
      dy /= 4;
      const ChainPoint on_circle{tip.x - dx, tip.y - dy, tip.z};
      Entity dot = chain;
      set_entity_point(dot, 1, tip);
      set_entity_point(dot, 2, on_circle);
      // Start and end on one point make export_arc write a full CIRCLE; size 10 gives radius 2.5.
      set_entity_point(dot, 3, on_circle);
      dot.count = 3;
      export_arc(target, dot);
      break;
    }
    case END_MARK_CLOSED_ARROW:
      write_polyline(target, mark_style, std::array{left, tip, right, left});
      break;
    default:
      break;
  }
}

void export_arrow_chain(ExportTarget& target, const Entity& from, std::initializer_list<ChainPoint> chain, int style,
                        float size) {
  Entity e;
  e.layer = from.layer;
  e.colour = from.colour;
  int k = 0;
  // k is raised before use, so the first point lands at index 1 and k ends as the count.
  for (const ChainPoint& p : chain) set_entity_point(e, ++k, p);
  set_entity_point(e, ++k, {0.0f, 0.0f, 0.0f});
  set_entity_point(e, ++k, {size, 0.0f, 0.0f});
  e.count = k;
  e.line_type = style;
  export_arrow_line(target, e);
}
