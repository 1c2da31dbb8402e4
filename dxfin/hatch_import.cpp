#include "dxfin/hatch_import.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "dxf/geometry.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/ellipse_import.h"
#include "dxfin/spline_curve.h"
#include "dxfin/world_points.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"

namespace {
// Groups of the boundary path data, as the file lays them out after group 91.
constexpr int16_t PATH_FLAGS = 92;  // bit 2: a polyline path
constexpr int16_t EDGE_TYPE = 72;   // edge paths; in polyline paths: whether bulges follow
constexpr int16_t PATH_CLOSED = 73;  // polyline paths; in arc and ellipse edges: counter-clockwise
constexpr int16_t COUNTER_CLOCKWISE = 73;
constexpr int16_t SOURCE_COUNT = 97;  // closes a path: its source objects (330) follow
constexpr int16_t SOURCE_HANDLE = 330;
constexpr int16_t PATH_COUNT = 91;
constexpr int16_t SPLINE_DEGREE = 94;
constexpr int16_t PATH_CODES[] = {10, 11, 12, 13, 20, 21, 22, 23, 40, 42, 50, 51, 72, 73, 74, 92, 93, 94, 95, 96, 97, 330};
constexpr int POLYLINE_PATH = 2;

enum EdgeType { LINE_EDGE = 1, ARC_EDGE = 2, ELLIPSE_EDGE = 3, SPLINE_EDGE = 4 };

constexpr double DEGREES = M_PI / 180.0;
/// Edges whose ends lie this close, as a part of the path's extent, join.
constexpr double JOIN_TOLERANCE = 1e-4;

struct PathGroup {
  int16_t code;
  double value;
};
using Groups = std::vector<PathGroup>;
using Chain = std::vector<WorldPoint>;

bool is_path_code(int16_t code) { return std::find(std::begin(PATH_CODES), std::end(PATH_CODES), code) != std::end(PATH_CODES); }

/// The boundary data after group 91: every group up to the first that is none of it.
Groups read_path_groups(DxfImport& import) {
  Groups groups;
  read_group(import);
  while (import.group().code > 0 && is_path_code(import.group().code)) {
    groups.push_back({import.group().code, import.group().value});
    read_group(import);
  }
  return groups;
}

/// The groups split where `code` begins a part; groups before the first are dropped.
std::vector<Groups> split_at(const Groups& groups, int16_t code) {
  std::vector<Groups> parts;
  for (const PathGroup& g : groups) {
    if (g.code == code) parts.emplace_back();
    if (!parts.empty()) parts.back().push_back(g);
  }
  return parts;
}

/// A path ends with the count of its source objects and their handles.
void drop_source_objects(Groups& path) {
  while (!path.empty() && path.back().code == SOURCE_HANDLE) path.pop_back();
  if (!path.empty() && path.back().code == SOURCE_COUNT) path.pop_back();
}

/// The arc of a bulged segment from p to q: tan(sweep / 4) is the bulge,
/// counter-clockwise when positive.
void append_bulge(WorldPoint p, WorldPoint q, double bulge, Chain& chain) {
  const WorldPoint chord = q - p;
  const double d = length(chord);
  if (bulge == 0.0 || d == 0.0 || !std::isfinite(bulge)) {
    chain.push_back(q);
    return;
  }
  const WorldPoint across{-chord.y, chord.x, 0.0};
  const WorldPoint centre = 0.5 * (p + q) + ((1.0 - bulge * bulge) / (4.0 * bulge)) * across;
  const double radius = length(p - centre);
  WorldEllipseArc arc;
  arc.centre = centre;
  arc.major = {radius, 0.0, 0.0};
  arc.minor = {0.0, radius, 0.0};
  arc.start = std::atan2(p.y - centre.y, p.x - centre.x);
  arc.sweep = 4.0 * std::atan(bulge);
  Chain points;
  append_ellipse_points(arc, points);
  points.back() = q;
  chain.insert(chain.end(), points.begin() + 1, points.end());
}

Chain polyline_path(const Groups& path, double elevation) {
  struct Vertex {
    WorldPoint point;
    double bulge = 0.0;
  };
  std::vector<Vertex> vertices;
  bool closed = false;
  for (const PathGroup& g : path) {
    switch (g.code) {
      case dxf_code::X: vertices.push_back({{g.value, 0.0, elevation}}); break;
      case dxf_code::Y:
        if (!vertices.empty()) vertices.back().point.y = g.value;
        break;
      case dxf_code::BULGE:
        if (!vertices.empty()) vertices.back().bulge = g.value;
        break;
      case PATH_CLOSED: closed = g.value != 0.0; break;
      default: break;
    }
  }
  Chain chain;
  if (vertices.empty()) return chain;
  chain.push_back(vertices.front().point);
  for (size_t i = 1; i < vertices.size(); ++i) append_bulge(vertices[i - 1].point, vertices[i].point, vertices[i - 1].bulge, chain);
  // The closing segment keeps the last vertex's bulge when the path says it is closed.
  append_bulge(vertices.back().point, vertices.front().point, closed ? vertices.back().bulge : 0.0, chain);
  return chain;
}

/// The first value of `code` among the groups, or `fallback`.
double value_of(const Groups& edge, int16_t code, double fallback) {
  for (const PathGroup& g : edge) {
    if (g.code == code) return g.value;
  }
  return fallback;
}

WorldPoint point_of(const Groups& edge, int16_t x_code, double elevation) {
  return {value_of(edge, x_code, 0.0), value_of(edge, static_cast<int16_t>(x_code + 10), 0.0), elevation};
}

/// An arc or ellipse edge: counter-clockwise from its start to its end
/// angle, or, when group 73 is 0, clockwise, its angles then given as 360
/// degrees less theirs.
Chain arc_edge(const Groups& edge, double elevation, bool elliptical) {
  WorldEllipseArc arc;
  arc.centre = point_of(edge, dxf_code::X, elevation);
  double ratio = 1.0;
  if (elliptical) {
    const WorldPoint axis = point_of(edge, dxf_code::ALIGNMENT_X, 0.0);
    ratio = value_of(edge, dxf_code::AXIS_RATIO, 1.0);
    arc.major = axis;
    arc.minor = ratio * WorldPoint{-axis.y, axis.x, 0.0};
  } else {
    const double radius = value_of(edge, dxf_code::RADIUS, 0.0);
    arc.major = {radius, 0.0, 0.0};
    arc.minor = {0.0, radius, 0.0};
  }
  const bool counter_clockwise = value_of(edge, COUNTER_CLOCKWISE, 1.0) != 0.0;
  double start = value_of(edge, dxf_code::START_ANGLE, 0.0);
  double end = value_of(edge, dxf_code::END_ANGLE, 360.0);
  if (!counter_clockwise) {
    const double turned_start = 360.0 - end;
    end = 360.0 - start;
    start = turned_start;
  }
  // An ellipse edge's angles are angles of the ellipse's points, not its parameters.
  const auto parameter = [elliptical, ratio](double degrees) {
    const double angle = degrees * DEGREES;
    return elliptical && ratio > 0.0 ? std::atan2(std::sin(angle) / ratio, std::cos(angle)) : angle;
  };
  arc.start = parameter(start);
  const bool full_turn = std::fabs(end - start) >= 360.0;
  arc.sweep = full_turn ? 2.0 * M_PI : counter_clockwise_sweep(arc.start, parameter(end));
  Chain chain;
  if (!(length(arc.major) > 0.0) || !(ratio > 0.0) || !is_finite(arc.centre) || !std::isfinite(arc.start)) return chain;
  append_ellipse_points(arc, chain);
  if (!counter_clockwise) std::reverse(chain.begin(), chain.end());
  return chain;
}

Chain spline_edge(const Groups& edge, double elevation) {
  SplinePoints points;
  for (const PathGroup& g : edge) {
    switch (g.code) {
      case SPLINE_DEGREE: points.degree = static_cast<int>(std::lround(std::clamp(g.value, -1.0, 100.0))); break;
      case dxf_code::KNOT: points.knots.push_back(g.value); break;
      case dxf_code::BULGE: points.weights.push_back(g.value); break;  // 42: a weight here
      case dxf_code::X: points.control.push_back({g.value, 0.0, elevation}); break;
      case dxf_code::Y:
        if (!points.control.empty()) points.control.back().y = g.value;
        break;
      case dxf_code::FIT_X: points.fit.push_back({g.value, 0.0, elevation}); break;
      case dxf_code::FIT_Y:
        if (!points.fit.empty()) points.fit.back().y = g.value;
        break;
      case dxf_code::START_TANGENT_X: points.start_tangent = WorldPoint{g.value, 0.0, 0.0}; break;
      case dxf_code::START_TANGENT_Y:
        if (points.start_tangent) points.start_tangent->y = g.value;
        break;
      case dxf_code::END_TANGENT_X: points.end_tangent = WorldPoint{g.value, 0.0, 0.0}; break;
      case dxf_code::END_TANGENT_Y:
        if (points.end_tangent) points.end_tangent->y = g.value;
        break;
      default: break;
    }
  }
  SplineCurve curve;
  return make_spline_curve(std::move(points), curve) ? flatten_spline(curve) : Chain{};
}

Chain edge_chain(const Groups& edge, double elevation) {
  switch (static_cast<int>(edge.front().value)) {
    case LINE_EDGE: return {point_of(edge, dxf_code::X, elevation), point_of(edge, dxf_code::ALIGNMENT_X, elevation)};
    case ARC_EDGE: return arc_edge(edge, elevation, false);
    case ELLIPSE_EDGE: return arc_edge(edge, elevation, true);
    case SPLINE_EDGE: return spline_edge(edge, elevation);
    default: return {};
  }
}

double extent(const std::vector<Chain>& chains) {
  double low_x = INFINITY, low_y = INFINITY, high_x = -INFINITY, high_y = -INFINITY;
  for (const Chain& chain : chains) {
    for (const WorldPoint& p : chain) {
      low_x = std::min(low_x, p.x), low_y = std::min(low_y, p.y);
      high_x = std::max(high_x, p.x), high_y = std::max(high_y, p.y);
    }
  }
  return high_x >= low_x ? std::hypot(high_x - low_x, high_y - low_y) : 0.0;
}

/// The edges joined end to end into as few pieces as they allow; a single
/// piece is closed.
std::vector<Chain> join_edges(std::vector<Chain> edges) {
  edges.erase(std::remove_if(edges.begin(), edges.end(), [](const Chain& c) { return c.size() < 2; }), edges.end());
  const double tolerance = JOIN_TOLERANCE * extent(edges);
  const auto meet = [tolerance](WorldPoint a, WorldPoint b) { return length(a - b) <= tolerance; };
  std::vector<Chain> pieces;
  for (Chain& edge : edges) {
    if (pieces.empty()) {
      pieces.push_back(std::move(edge));
      continue;
    }
    Chain& loop = pieces.back();
    if (meet(loop.back(), edge.back()) && !meet(loop.back(), edge.front())) std::reverse(edge.begin(), edge.end());
    if (meet(loop.back(), edge.front())) {
      loop.insert(loop.end(), edge.begin() + 1, edge.end());
    } else if (meet(loop.front(), edge.back()) || meet(loop.front(), edge.front())) {
      if (!meet(loop.front(), edge.back())) std::reverse(edge.begin(), edge.end());
      edge.insert(edge.end(), loop.begin() + 1, loop.end());
      loop = std::move(edge);
    } else {
      pieces.push_back(std::move(edge));
    }
  }
  if (pieces.size() == 1) {
    Chain& loop = pieces.front();
    if (meet(loop.back(), loop.front())) {
      loop.back() = loop.front();
    } else {
      loop.push_back(loop.front());
    }
  }
  return pieces;
}

std::vector<Chain> boundary_outlines(Groups groups, double elevation) {
  std::vector<Chain> outlines;
  for (Groups& path : split_at(groups, PATH_FLAGS)) {
    const auto flags = static_cast<int64_t>(path.front().value);
    drop_source_objects(path);
    if ((flags & POLYLINE_PATH) != 0) {
      outlines.push_back(polyline_path(path, elevation));
      continue;
    }
    std::vector<Chain> edges;
    for (const Groups& edge : split_at(path, EDGE_TYPE)) edges.push_back(edge_chain(edge, elevation));
    for (Chain& piece : join_edges(std::move(edges))) outlines.push_back(std::move(piece));
  }
  return outlines;
}
}  // namespace

void dxf_hatch_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  double elevation = 0.0;
  std::optional<Groups> paths;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::Z: elevation = group.value; break;
      case PATH_COUNT:
        if (!paths) {
          // The boundary data ends at the first group that is none of it, which is read next.
          paths = read_path_groups(import);
          continue;
        }
        break;
      default:
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  const ObjectAxes axes = object_axes(import.extrusion);
  int stored = 0;
  for (Chain& outline : boundary_outlines(paths.value_or(Groups{}), elevation)) {
    if (is_single_point(outline)) continue;
    for (WorldPoint& p : outline) p = to_world(axes, p);
    stored += store_world_chain(import, outline);
  }
  if (stored > 0) {
    ++import.report.counts[model_message::HATCHES_AS_OUTLINES];
  } else {
    count_entity_not_translated(import, dxf_name::HATCH);
  }
}
