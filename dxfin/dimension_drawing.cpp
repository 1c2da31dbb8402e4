/*
 * Turns a dimension that has no block into drawing entities, worked out from its definition
 * points, style and text. One object per dimension copies the import's working entity, sizes
 * itself from the style and then picks a method by kind. A linear, angular or radial dimension
 * whose text is just the measured value becomes a single dimension record; with other text it is
 * taken apart into lines or an arc and a separate text. Ordinates are drawn in parts whatever
 * their text. Every store goes through the one shared working entity, so it is reset from the copy
 * before each.
 */
#include "dxfin/dimension_drawing.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dxf/ocs.h"
#include "dxfin/arc_import.h"
#include "dxfin/arrowheads.h"
#include "dxfin/dimension_style_import.h"
#include "dxfin/dxf_text_encoding.h"
#include "dxfin/mtext_plain_text.h"
#include "dxfin/world_text.h"
#include "format/record_types.h"

namespace {
// The kinds of group 70.
constexpr int LINEAR = 0, ALIGNED = 1, ANGULAR = 2, DIAMETER = 3, RADIUS = 4, ANGULAR_3_POINTS = 5, ORDINATE = 6;

// The style fields of the drawing's dimension records (their line-type field):
// the closed arrowhead, the decimal form of the value.
constexpr int CLOSED_ARROW = 3;        // bits 0-1: the end mark's style less one
constexpr int OUTSIDE_WHEN_FULL = 4;   // bit 2
constexpr int DECIMAL = 1 << 3;        // bits 3-5
constexpr int TEXT_IN_GAP = 0 << 6;    // bits 6-7 of a linear dimension
constexpr int TEXT_ABOVE = 1 << 6;
constexpr int SHOWS_DIAMETER = 0 << 6;  // of a radial dimension
constexpr int SHOWS_RADIUS = 2 << 6;

// Entity points count from 1, and the drawing's Z runs opposite to the world's, hence the minus.
void set_point(Entity& e, int i, WorldPoint p) {
  e.x[i] = static_cast<float>(p.x);
  e.y[i] = static_cast<float>(p.y);
  e.z[i] = static_cast<float>(-p.z);
}

// Borrows the entity's line-type field for the style bits and puts the line type back afterwards.
// A radius dimension's style is 3 + 8 + 128 = 139, which the signed 8-bit field holds as -117.
void store_record(DxfImport& import, int type, int style, const std::vector<WorldPoint>& points) {
  Entity& e = import.entity;
  const int line_type = e.line_type;
  e.type_code = type;
  e.count = static_cast<int>(points.size());
  for (size_t i = 0; i < points.size(); ++i) set_point(e, static_cast<int>(i) + 1, points[i]);
  // The field holds the record's style, 8 bits as the drawing keeps them.
  e.line_type = static_cast<int8_t>(static_cast<uint8_t>(style));
  store_entity(import.store, import.entity, import.messages);
  e.line_type = line_type;
}

/// The value as CAD programs write it where a text asks for it ("<>"): up to 4 decimals.
std::string value_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point ends the stripping of zeros, so 100.0000 becomes "100." and then "100", while
  // 12.5000 becomes "12.5".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

/// The text as drawn: "<>" the measured value, the rest plain.
std::string drawn_text(DxfImport& import, std::string text, double value) {
  // Replaces every "<>"; the loop ends because a formatted number never contains one.
  for (size_t at; (at = text.find("<>")) != std::string::npos;) text.replace(at, 2, value_text(value));
  std::u32string plain;
  for (const std::u32string& line : mtext_plain_lines(dxf_unicode_text(import, text))) {
    if (!plain.empty()) plain += U' ';
    plain += line;
  }
  return unicode_to_drawing(plain);
}

// True when the text asks for nothing but the value; "<> mm" is false and makes the dimension be
// drawn in parts.
bool measured(const std::string& text) { return text.empty() || text == "<>"; }

WorldPoint flat(WorldPoint v) { return {v.x, v.y, 0.0}; }

class DimensionDrawing {
 public:
  DimensionDrawing(DxfImport& import, const DimensionDefinition& d)
      : import_(import), d_(d), style_(dimension_style(import, d.style)), own_(import.entity) {
    // The negated test also catches NaN, so a zero, negative or non-finite size becomes 1. The
    // arrow size falls back on this one, which must therefore be settled first.
    size_ = style_.text_height * style_.scale;
    if (!(size_ > 0.0) || !std::isfinite(size_)) size_ = 1.0;
    arrow_ = style_.arrow_size * style_.scale;
    if (!(arrow_ > 0.0) || !std::isfinite(arrow_)) arrow_ = size_;
  }

  void draw() {
    switch (d_.kind) {
      case LINEAR:
      case ALIGNED: linear(); break;
      case ANGULAR:
      case ANGULAR_3_POINTS: angular(); break;
      case DIAMETER:
      case RADIUS: radial(); break;
      case ORDINATE: ordinate(); break;
      default: break;
    }
  }

 private:
  // Storing fills the shared entity with the stored item's own data; this brings back the
  // dimension's properties and has to precede each store.
  void restyle() { import_.entity = own_; }

  // A record carries its size as the distance between its last two points, this being the last.
  WorldPoint size_point(WorldPoint from) const { return from + WorldPoint{size_, 0.0, 0.0}; }

  void chain(const std::vector<WorldPoint>& points) {
    restyle();
    store_world_chain(import_, points);
  }

  // The angle points from the line's far end towards the tip: tip (0,0) with from (10,0) gives pi.
  void arrowhead(WorldPoint tip, WorldPoint from) {
    restyle();
    const WorldPoint back = tip - from;
    store_arrowhead(import_, block_of_handle(import_, style_.arrow), tip, arrow_, std::atan2(back.y, back.x));
  }

  /// The text centred on its point (or `otherwise`), along `along`.
  void text(const std::string& drawn, WorldPoint otherwise, WorldPoint along) {
    TextPlacement at;
    at.along = unit(flat(along));
    if (!(length(at.along) > 0.0)) at.along = {1.0, 0.0, 0.0};
    at.up = cross({0.0, 0.0, 1.0}, at.along);
    at.height = size_;
    const WorldPoint middle = d_.has_text_point ? d_.text_point : otherwise;
    // Steps back half the length and half the height: a text 10 long and 2 high centred on (0,0)
    // along X starts at (-5,-1).
    at.start = middle - placed_text_length(at, drawn.size()) / 2 * at.along - size_ / 2 * at.up;
    restyle();
    store_world_text(import_, drawn, at);
  }

  void linear() {
    WorldPoint u = d_.kind == ALIGNED ? unit(flat(d_.second - d_.first))
                                      : WorldPoint{std::cos(d_.rotation), std::sin(d_.rotation), 0.0};
    // Coincident points give an aligned dimension no direction, so X is taken.
    if (!(length(u) > 0.0)) u = {1.0, 0.0, 0.0};
    // Drops both measured points onto the dimension line through the definition point. With points
    // (0,0) and (10,5), definition (10,8) and rotation 0, a is (0,8), b is (10,8) and the value is
    // 10, not the slanted distance.
    const WorldPoint a = d_.definition + dot(d_.first - d_.definition, u) * u;
    const WorldPoint b = d_.definition + dot(d_.second - d_.definition, u) * u;
    if (measured(d_.text)) {
      const int kind = style_.text_above != 0 ? TEXT_ABOVE : TEXT_IN_GAP;
      restyle();
      store_record(import_, TYPE_LINEAR_DIMENSION, CLOSED_ARROW | OUTSIDE_WHEN_FULL | DECIMAL | kind,
                   {a, b, d_.first, a, d_.second, b, a, size_point(a)});
      return;
    }
    chain({d_.first, a});
    chain({d_.second, b});
    chain({a, b});
    arrowhead(a, b);
    arrowhead(b, a);
    text(drawn_text(import_, d_.text, length(b - a)), 0.5 * (a + b) + size_ * cross({0, 0, 1}, u), u);
  }

  void angular() {
    WorldPoint vertex;
    WorldPoint r1, r2;
    WorldPoint on_arc = d_.kind == ANGULAR ? (d_.has_arc_point ? d_.arc_point : d_.definition) : d_.definition;
    if (d_.kind == ANGULAR_3_POINTS) {
      vertex = d_.third;
      r1 = d_.first - vertex;
      r2 = d_.second - vertex;
    } else {
      // The vertex where the lines 13-14 and 15-10 meet, seen from above.
      const WorldPoint p = d_.first, q = d_.second, s = d_.third, t = d_.definition;
      const WorldPoint e = q - p, f = t - s;
      const double denominator = e.x * f.y - e.y * f.x;
      // Parallel lines have no vertex, and nothing is stored.
      if (!(std::fabs(denominator) > 0.0)) return;
      // For the lines (0,0)-(1,0) and (2,1)-(2,3) the denominator is 2 and k is 4 / 2 = 2, which
      // puts the vertex at (2,0).
      const double k = ((s.x - p.x) * f.y - (s.y - p.y) * f.x) / denominator;
      vertex = p + k * e;
      // The farther end gives each ray its direction, since the nearer one may lie on the vertex
      // itself.
      r1 = length(p - vertex) > length(q - vertex) ? p - vertex : q - vertex;
      r2 = length(s - vertex) > length(t - vertex) ? s - vertex : t - vertex;
    }
    r1 = unit(flat(r1));
    r2 = unit(flat(r2));
    if (!(length(r1) > 0.0) || !(length(r2) > 0.0)) return;
    // Orders the rays so that the arc runs counterclockwise from start to end, seen from above:
    // (0,1) and (1,0) are swapped.
    if (cross(r1, r2).z < 0) std::swap(r1, r2);
    double radius = length(flat(on_arc - vertex));
    if (!(radius > 0.0)) radius = size_ * 4;
    const WorldPoint start = vertex + radius * r1;
    const WorldPoint end = vertex + radius * r2;
    if (measured(d_.text)) {
      restyle();
      store_record(import_, TYPE_ANGULAR_DIMENSION, CLOSED_ARROW | DECIMAL,
                   {vertex, start, end, start, start, end, end, vertex, size_point(vertex)});
      return;
    }
    PlaneArc arc;
    arc.centre = {static_cast<float>(vertex.x), static_cast<float>(vertex.y), static_cast<float>(-vertex.z)};
    arc.start = {static_cast<float>(start.x), static_cast<float>(start.y), arc.centre.z};
    arc.end = {static_cast<float>(end.x), static_cast<float>(end.y), arc.centre.z};
    arc.radius = static_cast<float>(radius);
    arc.start_angle = static_cast<float>(std::atan2(r1.y, r1.x));
    arc.end_angle = static_cast<float>(std::atan2(r2.y, r2.x));
    restyle();
    store_plane_arc(import_, arc, Ocs{});
    // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
    const double degrees = std::acos(std::clamp(dot(r1, r2), -1.0, 1.0)) * 180.0 / M_PI;
    text(drawn_text(import_, d_.text, degrees), vertex + (radius + size_) * unit(r1 + r2), {1.0, 0.0, 0.0});
  }

  void radial() {
    const WorldPoint on_circle = d_.third;
    // A diameter's two points are opposite ends of the circle: (0,0) and (10,0) give centre (5,0)
    // and radius 5, and the text shows 10.
    const WorldPoint centre = d_.kind == RADIUS ? d_.definition : 0.5 * (d_.definition + d_.third);
    const double radius = length(on_circle - centre);
    if (!(radius > 0.0)) return;
    const WorldPoint out = unit(flat(on_circle - centre));
    const WorldPoint bend = d_.has_text_point ? d_.text_point : on_circle + 2 * size_ * out;
    // The leader's last stretch runs level, away from the centre's side.
    const double side = bend.x >= centre.x ? 1.0 : -1.0;
    const WorldPoint leader_end = bend + WorldPoint{side * size_, 0.0, 0.0};
    if (measured(d_.text)) {
      const int kind = d_.kind == RADIUS ? SHOWS_RADIUS : SHOWS_DIAMETER;
      restyle();
      store_record(import_, TYPE_RADIAL_DIMENSION, CLOSED_ARROW | DECIMAL | kind,
                   {centre, on_circle, bend, leader_end, leader_end + WorldPoint{side * size_ / 2, 0.0, 0.0},
                    centre, size_point(centre)});
      return;
    }
    chain({d_.kind == RADIUS ? centre : d_.definition, on_circle});
    chain({on_circle, bend, leader_end});
    arrowhead(on_circle, centre);
    text(drawn_text(import_, d_.text, d_.kind == RADIUS ? radius : 2 * radius), bend, {1.0, 0.0, 0.0});
  }

  void ordinate() {
    chain({d_.first, d_.second});
    // A leader running more sideways than upwards shows the Y distance from the definition point,
    // otherwise X. From (4,10) to (9,11) with definition (1,2) the value is 10 - 2 = 8.
    const double value = d_.kind == ORDINATE && std::fabs(d_.second.x - d_.first.x) > std::fabs(d_.second.y - d_.first.y)
                             ? d_.first.y - d_.definition.y
                             : d_.first.x - d_.definition.x;
    // An empty text would draw nothing here, so it is turned into a request for the value.
    text(drawn_text(import_, d_.text.empty() ? "<>" : d_.text, std::fabs(value)), d_.second, {1.0, 0.0, 0.0});
  }

  DxfImport& import_;
  const DimensionDefinition& d_;
  const DimensionStyle style_;
  const Entity own_;
  double size_ = 1.0;
  double arrow_ = 1.0;
};
}  // namespace

// The working entity must already hold the dimension's layer and other properties, as they are
// copied from it on construction.
void store_dimension_without_block(DxfImport& import, const DimensionDefinition& d) {
  DimensionDrawing(import, d).draw();
}
