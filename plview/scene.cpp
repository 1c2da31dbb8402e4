/*
 * Turns drawing primitives into flat lists of items that index shared coordinate arrays. Chains,
 * lines, faces and mesh rows go through add_chain, while arcs and texts append their own points
 * and box. Mesh calls must come as begin_mesh, its rows, then end_mesh, since the style and the
 * previous row carry over between them. Points go into xs and ys together, so one index serves
 * both.
 */
#include "plview/scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Layer 300 becomes 255 and -1 becomes 0 instead of wrapping round to another layer's number.
uint8_t byte_of(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

void take_in(SceneBox& box, float x, float y) {
  box.min_x = std::min(box.min_x, x);
  box.max_x = std::max(box.max_x, x);
  box.min_y = std::min(box.min_y, y);
  box.max_y = std::max(box.max_y, y);
}
}  // namespace

void Scene::add_chain(const PrimitiveStyle& style, std::span<const ChainPoint> points, std::vector<SceneItem>& to) {
  if (points.empty()) return;
  SceneItem item;
  item.kind = SceneKind::CHAIN;
  item.layer = byte_of(style.layer);
  item.colour = byte_of(style.colour);
  item.first = static_cast<uint32_t>(xs.size());
  item.count = static_cast<uint32_t>(points.size());
  // The box starts at the first point; starting from the zeros of SceneBox would stretch it to the
  // origin.
  item.box = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (const ChainPoint& p : points) {
    xs.push_back(p.x);
    ys.push_back(p.y);
    take_in(item.box, p.x, p.y);
  }
  to.push_back(item);
}

void Scene::polyline(const PrimitiveStyle& style, std::span<const ChainPoint> points) { add_chain(style, points, items); }

void Scene::line(const PrimitiveStyle& style, ChainPoint from, ChainPoint to) {
  add_chain(style, std::array{from, to}, items);
}

void Scene::circle(const PrimitiveStyle& style, ChainPoint centre, float radius) {
  // A whole turn from 0: the arc of a circle.
  arc(style, centre, radius, 0.0f, 0.0f);
  // The call to arc has just pushed exactly one item, so back() is this circle.
  items.back().end = static_cast<float>(2 * PI_10);
  items.back().kind = SceneKind::CIRCLE;
}

void Scene::arc(const PrimitiveStyle& style, ChainPoint centre, float radius, float start, float end) {
  SceneItem item;
  item.kind = SceneKind::ARC;
  item.layer = byte_of(style.layer);
  item.colour = byte_of(style.colour);
  item.first = static_cast<uint32_t>(xs.size());
  xs.push_back(centre.x);
  ys.push_back(centre.y);
  item.radius = std::fabs(radius);
  item.start = start;
  item.end = end;
  // The whole circle's box even for a short arc: it may be larger than needed but cuts nothing
  // off.
  item.box = {centre.x - item.radius, centre.y - item.radius, centre.x + item.radius, centre.y + item.radius};
  items.push_back(item);
}

void Scene::text(const PrimitiveStyle& style, const TextPrimitive& text) {
  SceneItem item;
  item.kind = SceneKind::TEXT;
  item.layer = byte_of(style.layer);
  item.colour = byte_of(style.colour);
  item.first = static_cast<uint32_t>(xs.size());
  // Taken before the push to texts below, so it is the index the new text will get.
  item.count = static_cast<uint32_t>(texts.size());
  xs.push_back(text.start.x);
  ys.push_back(text.start.y);
  xs.push_back(text.end.x);
  ys.push_back(text.end.y);
  // The box of the baseline and the box's top corners above it.
  const float up_x = -std::sin(text.rotation), up_y = std::cos(text.rotation);
  // The slant is brought to within half a turn and then held to 1.4 radians, as the tangent runs
  // to infinity at a quarter turn: 6.0 becomes about -0.28, a lean of -0.29.
  const float lean = std::tan(std::clamp(std::remainder(text.obliquing, static_cast<float>(2 * PI_10)), -1.4f, 1.4f));
  const float dx = std::cos(text.rotation) * lean, dy = std::sin(text.rotation) * lean;
  item.box = {text.start.x, text.start.y, text.start.x, text.start.y};
  take_in(item.box, text.end.x, text.end.y);
  for (const ChainPoint& p : {text.start, text.end}) {
    take_in(item.box, p.x + text.height * (up_x + dx), p.y + text.height * (up_y + dy));
  }
  texts.push_back({std::string(text.text), text.height, text.rotation, text.obliquing});
  items.push_back(item);
}

// The first corner is repeated at the end, so five points give the four edges.
void Scene::face(const PrimitiveStyle& style, const std::array<ChainPoint, 4>& corners) {
  add_chain(style, std::array{corners[0], corners[1], corners[2], corners[3], corners[0]}, items);
}

void Scene::begin_mesh(const PrimitiveStyle& style, int, int) {
  mesh_style_ = style;
  mesh_previous_row_.clear();
}

void Scene::mesh_row(std::span<const ChainPoint> vertices) {
  add_chain(mesh_style_, vertices, items);
  // The first row finds no previous one and gets no cross lines; rows of unequal length are joined
  // over the shorter one.
  const size_t columns = std::min(vertices.size(), mesh_previous_row_.size());
  for (size_t k = 0; k < columns; ++k) line(mesh_style_, mesh_previous_row_[k], vertices[k]);
  mesh_previous_row_.assign(vertices.begin(), vertices.end());
}

void Scene::end_mesh() { mesh_previous_row_.clear(); }

void Scene::set_travel(const std::vector<TravelMove>& moves) {
  travel.clear();
  for (const TravelMove& move : moves) add_chain({}, std::array{move.from, move.to}, travel);
}
