#include "dxfin/polyline_import.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/status.h"
#include "dxf/group_codes.h"
#include "dxf/spline_sampling.h"
#include "dxfin/arc_import.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/line_import.h"
#include "format/drawing_numbers.h"
#include "format/record_types.h"

namespace {
/// The mesh header's row count is one byte.
constexpr int MAX_MESH_ROWS = 255;
/// Beyond this a single-precision coordinate is no longer finite.
constexpr double FLOAT_LIMIT = 3.0e38;
constexpr int FACE_CORNERS = 4;

void skip_positive(DxfImport& import) {
  while (import.group().code > 0) read_group(import);
}

bool is_structure(const DxfGroup& group, std::string_view name) {
  return group.code == dxf_code::STRUCTURE && group.text == name;
}

/// The code-0 groups that belong to the polyline being read.
bool continues_polyline(const DxfGroup& group) {
  return group.code > 0 || is_structure(group, dxf_name::VERTEX) || is_structure(group, dxf_name::SEQUENCE_END);
}

/// The rest of the polyline up to and with its SEQEND and the SEQEND's groups.
void pass_over_vertices(DxfImport& import) {
  while (continues_polyline(import.group())) {
    const bool sequence_end = is_structure(import.group(), dxf_name::SEQUENCE_END);
    read_group(import);
    if (sequence_end) break;
  }
  skip_positive(import);
}

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

/// A point of the run being collected, left unset until it is written.
struct RunPoint {
  float x, y, z;
};

/// One vertex as read: Z the drawing's way, in the polyline's own system
/// for a 2-D polyline.
struct Vertex {
  Point at;
  /// The bulge of the segment that leaves the vertex.
  float bulge = 0.0f;
  int flags = 0;
  /// A polyface face record's corner numbers (groups 71 to 74); 0 for none.
  std::array<int, FACE_CORNERS> corners{};
  bool has_point = false;
};

/// The colour and line type a polyline's header gave; a vertex's layer
/// lookup sets them back to these.
struct HeaderStyle {
  bool given = false;
  int colour = 0;
  int line_type = 0;
};

void restore_style(DxfImport& import, const HeaderStyle& style) {
  if (!style.given) return;
  import.entity.colour = style.colour;
  import.entity.line_type = style.line_type;
}

/// Turns the vertices of a plain polyline into runs of straight segments,
/// arcs and smooth curves, storing each as it is complete.
class PolylineBuilder {
 public:
  /// `plane_z`: the Z of a 2-D polyline's plane that its header gives (0
  /// for none), which its vertices take in place of their own.
  PolylineBuilder(DxfImport& import, int flags, float plane_z = 0.0f)
      : import_(import),
        plane_z_(plane_z),
        curve_((flags & (dxf_value::POLYLINE_CURVE_FIT | dxf_value::POLYLINE_SPLINE_FIT)) != 0),
        spline_((flags & dxf_value::POLYLINE_SPLINE_FIT) != 0),
        three_d_((flags & dxf_value::POLYLINE_3D) != 0),
        closed_((flags & dxf_value::POLYLINE_CLOSED) != 0) {}

  void add(const Vertex& v) {
    if (spline_ && (v.flags & dxf_value::SPLINE_FRAME_POINT) != 0) return;
    add_point({v.at.x, v.at.y, !three_d_ && plane_z_ != 0.0f ? plane_z_ : v.at.z, v.bulge});
  }

  /// The closing segment of a closed polyline, then the last run. A
  /// polyline of one vertex is a line record of one point.
  void finish() {
    if (vertices_ == 0) return;
    const bool ends_on_first = last_.x == first_.x && last_.y == first_.y && last_.z == first_.z;
    if (closed_ && vertices_ >= 2 && !(ends_on_first && !bulged(last_))) add_point(first_);
    if (count_ >= 2 || (count_ == 1 && !stored_any_)) store_run();
  }

 private:
  /// A vertex of the run: where it lies (its plane's Z given) and the bulge
  /// of the segment that leaves it.
  struct RunVertex {
    float x, y, z, bulge;
  };

  void add_point(const RunVertex& v) {
    if (vertices_ > 0 && bulged(last_)) {
      PlaneArc arc;
      if (bulge_arc(last_, v, arc)) {
        if (count_ >= 2) store_run();
        stored_any_ = true;
        store_plane_arc(import_, arc, ocs());
        count_ = 0;
      }
    }
    append({v.x, v.y, v.z});
    last_ = v;
    if (vertices_++ == 0) first_ = v;
  }

  bool bulged(const RunVertex& v) const { return !curve_ && !three_d_ && v.bulge != 0.0f; }

  /// A point more for the run. A run of 200 points, the most a record
  /// holds, is stored, and the next record goes on from its last point.
  void append(RunPoint p) {
    if (count_ == Entity::MAX_POINTS) {
      store_run();
      run_[1] = run_[static_cast<size_t>(count_)];
      count_ = 1;
    }
    run_[static_cast<size_t>(++count_)] = p;
  }

  Ocs ocs() const { return three_d_ ? Ocs{} : entity_ocs(import_); }

  void store_run() {
    Entity& e = import_.entity;
    for (int i = 1; i <= count_; ++i) {
      const RunPoint& p = run_[static_cast<size_t>(i)];
      e.x[i] = p.x;
      e.y[i] = p.y;
      e.z[i] = p.z + import_.elevation;
    }
    e.count = count_;
    ocs_to_drawing(ocs(), e, 1, e.count);
    const int type = curve_ ? TYPE_CURVE : TYPE_LINE;
    e.type_code = type;
    stored_any_ = true;
    if (import_.thickness == 0.0f || walls_seen_edge_on(import_, import_.thickness, import_.extrusion)) {
      store_entity(import_.store, import_.entity, import_.messages);
    } else if (type == TYPE_LINE) {
      build_walls(import_, import_.thickness, import_.extrusion);
    } else {
      DxfImport& import = import_;
      const float thickness = import.thickness;
      const DxfVector direction = import.extrusion;
      sample_spline(e, [&import, thickness, direction](Entity&) { build_walls(import, thickness, direction); });
    }
  }

  /// The bulged segment from one vertex to the next as an exact arc: the
  /// bulge is the tangent of a quarter of the arc's angle, positive
  /// counter-clockwise. False for a segment of no length, or a bulge so
  /// large that the arc cannot be drawn: the segment is then straight.
  bool bulge_arc(const RunVertex& from, const RunVertex& to, PlaneArc& arc) const {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double chord = std::hypot(dx, dy);
    const double b = from.bulge;
    // The centre lies across the chord's middle, (1 - b^2) / 4b chords away.
    const double across = (1.0 - b * b) / (4.0 * b);
    const double cx = (from.x + dx / 2) - dy * across;
    const double cy = (from.y + dy / 2) + dx * across;
    const double radius = chord * (1.0 + b * b) / (4.0 * std::fabs(b));
    if (!(chord > 0.0) || !std::isfinite(cx) || !std::isfinite(cy) || !(radius < FLOAT_LIMIT)) return false;
    const RunVertex& start = b > 0 ? from : to;
    const RunVertex& end = b > 0 ? to : from;
    const float z = from.z + import_.elevation;
    arc.centre = {static_cast<float>(cx), static_cast<float>(cy), z};
    arc.start = {start.x, start.y, z};
    arc.end = {end.x, end.y, z};
    arc.radius = static_cast<float>(radius);
    arc.start_angle = static_cast<float>(std::atan2(start.y - cy, start.x - cx));
    arc.end_angle = static_cast<float>(std::atan2(end.y - cy, end.x - cx));
    return std::fabs(cx) < FLOAT_LIMIT && std::fabs(cy) < FLOAT_LIMIT;
  }

  DxfImport& import_;
  const float plane_z_;
  const bool curve_;
  const bool spline_;
  const bool three_d_;
  const bool closed_;
  /// Points 1 to count_; written before they are read.
  std::array<RunPoint, Entity::MAX_POINTS + 1> run_;
  int count_ = 0;
  RunVertex first_{};
  RunVertex last_{};
  int vertices_ = 0;
  bool stored_any_ = false;
};


/// The faces of a polyface mesh: its vertices with MESH_VERTEX set are the
/// corners, numbered from 1, that the face records name.
void build_polyface(DxfImport& import, const std::vector<Vertex>& vertices) {
  std::vector<Point> corners;
  for (const Vertex& v : vertices) {
    if ((v.flags & dxf_value::MESH_VERTEX) != 0) corners.push_back(v.at);
  }
  Entity& e = import.entity;
  for (const Vertex& v : vertices) {
    if ((v.flags & dxf_value::MESH_VERTEX) != 0 || (v.flags & dxf_value::POLYFACE_RECORD) == 0) continue;
    e.count = 0;
    for (const int number : v.corners) {
      // An invisible edge is still an edge of the face.
      const int64_t index = number < 0 ? -static_cast<int64_t>(number) : number;
      if (index < 1 || index > static_cast<int64_t>(corners.size())) continue;
      const Point& p = corners[static_cast<size_t>(index - 1)];
      ++e.count;
      e.x[e.count] = p.x;
      e.y[e.count] = p.y;
      e.z[e.count] = p.z;
    }
    if (e.count < 3) continue;
    if (import.is_3d) {
      e.type_code = TYPE_FACE;
    } else {
      ++e.count;
      e.x[e.count] = e.x[1];
      e.y[e.count] = e.y[1];
      e.z[e.count] = e.z[1];
      e.type_code = TYPE_LINE;
    }
    store_entity(import.store, import.entity, import.messages);
  }
}

/// The VERTEX entities up to and with the SEQEND, entered with the first
/// VERTEX's code-0 group passed over; each vertex goes to `take` once its
/// groups are read. False when another entity came before any SEQEND.
template <typename TakeVertex>
bool read_vertices(DxfImport& import, const HeaderStyle& style, TakeVertex&& take) {
  Vertex v;
  read_group(import);
  while (continues_polyline(import.group())) {
    const DxfGroup& group = import.group();
    if (group.code == dxf_code::STRUCTURE) {
      if (v.has_point || (v.flags & dxf_value::POLYFACE_RECORD) != 0) take(v);
      v = Vertex{};
      if (group.text == dxf_name::SEQUENCE_END) {
        read_group(import);
        skip_positive(import);
        return true;
      }
    } else {
      switch (group.code) {
        case dxf_code::LAYER_NAME:
          dxf_lookup_layer(import);
          restore_style(import, style);
          break;
        case dxf_code::X:
          v.at.x = group.value;
          v.has_point = true;
          break;
        case dxf_code::Y:
          v.at.y = group.value;
          v.has_point = true;
          break;
        case dxf_code::Z:
          v.at.z = -group.value;
          v.has_point = true;
          break;
        case dxf_code::ELEVATION: import.elevation = -group.value; break;
        case dxf_code::THICKNESS: import.thickness = -group.value; break;
        case dxf_code::BULGE: v.bulge = group.value; break;
        case dxf_code::FLAGS: v.flags = round_to_integer(group.value); break;
        case dxf_code::FACE_FIRST_VERTEX:
        case dxf_code::FACE_FIRST_VERTEX + 1:
        case dxf_code::FACE_FIRST_VERTEX + 2:
        case dxf_code::FACE_LAST_VERTEX:
          v.corners[static_cast<size_t>(group.code - dxf_code::FACE_FIRST_VERTEX)] = round_to_integer(group.value);
          break;
        default: dxf_take_extrusion(import); break;  // a vertex's colour is not drawn
      }
    }
    read_group(import);
  }
  return false;
}

/// The vertices of a polygon mesh of `rows` rows of `columns` vertices,
/// entered with the first VERTEX's code-0 group passed over.
void dxf_mesh_vertices(DxfImport& import, const HeaderStyle& style, int rows, int columns) {
  Entity& e = import.entity;
  read_group(import);
  if (rows < 1 || rows > MAX_MESH_ROWS || columns < 1 || columns > Entity::MAX_POINTS) {
    pass_over_vertices(import);
    return;
  }
  e.type_code = TYPE_MESH_HEADER;
  e.count = rows;
  if (store_entity(import.store, import.entity, import.messages) == STATUS_FAILED) {
    // The store refused the header: pass the vertices over rather than store rows without it.
    pass_over_vertices(import);
    return;
  }
  Point vertex;
  int row_points = 0;
  int rows_stored = 0;
  while (continues_polyline(import.group())) {
    const DxfGroup& group = import.group();
    if (group.code == dxf_code::STRUCTURE) {
      ++row_points;
      const auto point = static_cast<size_t>(row_points);
      e.x[point] = vertex.x;
      e.y[point] = vertex.y;
      e.z[point] = vertex.z;
      if (row_points == columns) {
        e.type_code = TYPE_MESH_ROW;
        e.count = columns;
        if (store_entity(import.store, import.entity, import.messages) == STATUS_FAILED) {
          // The store removed the mesh: no row may follow without its header.
          pass_over_vertices(import);
          return;
        }
        row_points = 0;
        if (++rows_stored == rows) break;
      }
      if (group.text == dxf_name::SEQUENCE_END) {
        read_group(import);
        skip_positive(import);
        return;
      }
    } else {
      switch (group.code) {
        case dxf_code::LAYER_NAME:
          dxf_lookup_layer(import);
          restore_style(import, style);
          break;
        case dxf_code::X: vertex.x = group.value; break;
        case dxf_code::Y: vertex.y = group.value; break;
        case dxf_code::Z: vertex.z = -group.value; break;
        default: break;
      }
    }
    read_group(import);
  }
  if (is_structure(import.group(), dxf_name::SEQUENCE_END)) {
    read_group(import);
    skip_positive(import);
  }
}

/// The groups of an entity's head that set its style.
bool take_style_group(DxfImport& import, HeaderStyle& style) {
  if (!dxf_take_style_group(import)) return false;
  style.given = true;
  return true;
}

void keep_style(const DxfImport& import, HeaderStyle& style) {
  style.colour = import.entity.colour;
  style.line_type = import.entity.line_type;
}
}  // namespace

void dxf_polyline_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  int32_t flags = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  float plane_z = 0.0f;
  HeaderStyle style;
  import.thickness = 0.0f;
  import.elevation = 0.0f;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (!take_style_group(import, style)) {
      switch (group.code) {
        case dxf_code::FLAGS: flags = round_to_integer(group.value); break;
        case dxf_code::MESH_ROWS: rows = round_to_integer(group.value); break;
        case dxf_code::MESH_COLUMNS: columns = round_to_integer(group.value); break;
        // The header's point is (0, 0, elevation).
        case dxf_code::Z: plane_z = -group.value; break;
        default: dxf_take_extrusion(import); break;
      }
    }
    read_group(import);
  }
  keep_style(import, style);
  if (import.group().code < 0) return;
  // No vertex at all: the SEQEND's groups would otherwise be read as a vertex's.
  if (is_structure(import.group(), dxf_name::SEQUENCE_END)) {
    read_group(import);
    skip_positive(import);
    return;
  }
  if (!is_structure(import.group(), dxf_name::VERTEX)) return;  // a POLYLINE without vertices or SEQEND
  if ((flags & dxf_value::POLYGON_MESH) != 0) {
    dxf_mesh_vertices(import, style, rows, columns);
    return;
  }
  if ((flags & dxf_value::POLYFACE_MESH) != 0) {
    std::vector<Vertex> vertices;
    if (read_vertices(import, style, [&vertices](const Vertex& v) { vertices.push_back(v); })) {
      build_polyface(import, vertices);
    }
    return;
  }
  PolylineBuilder builder(import, flags, plane_z);
  // Unterminated, the polyline keeps the arcs and runs that were complete
  // before the next entity came; the last run is not stored.
  if (read_vertices(import, style, [&builder](const Vertex& v) { builder.add(v); })) builder.finish();
}

void dxf_light_polyline_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  int32_t flags = 0;
  HeaderStyle style;
  import.thickness = 0.0f;
  import.elevation = 0.0f;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  std::vector<Vertex> vertices;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (!take_style_group(import, style)) {
      switch (group.code) {
        case dxf_code::FLAGS: flags = round_to_integer(group.value); break;
        // Each X starts the next vertex; its Y and bulge follow it.
        case dxf_code::X:
          vertices.emplace_back();
          vertices.back().at.x = group.value;
          vertices.back().has_point = true;
          break;
        case dxf_code::Y:
          if (!vertices.empty()) vertices.back().at.y = group.value;
          break;
        case dxf_code::BULGE:
          if (!vertices.empty()) vertices.back().bulge = group.value;
          break;
        case dxf_code::ELEVATION: import.elevation = -group.value; break;
        case dxf_code::THICKNESS: import.thickness = -group.value; break;
        default: dxf_take_extrusion(import); break;
      }
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  // Only the closed flag counts: an LWPOLYLINE is always a plain 2-D polyline.
  PolylineBuilder builder(import, flags & dxf_value::POLYLINE_CLOSED);
  for (const Vertex& v : vertices) builder.add(v);
  builder.finish();
}
