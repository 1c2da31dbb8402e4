#include "dxfin/polyline_import.h"

#include "console/status.h"
#include "dxf/group_codes.h"
#include "dxf/spline_sampling.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/line_import.h"
#include "format/drawing_numbers.h"
#include "format/record_types.h"

namespace {
/// The mesh header's row count is one byte.
constexpr int MAX_MESH_ROWS = 255;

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

/// Stores points 1 to count of current_entity as one run of `type`: points
/// from `first_without_elevation` on receive the elevation first. Returns
/// the run's last point as it stood before the store could change it.
Point store_run(DxfImport& import, int type, int first_without_elevation) {
  CurrentEntity& e = import.store.current_entity;
  for (int i = first_without_elevation; i <= e.count; ++i) e.z[i] += import.elevation;
  const Point last{e.x[e.count], e.y[e.count], e.z[e.count]};
  e.type_code = type;
  if (import.thickness == 0.0f) {
    store_entity(import.store, import.console);
  } else if (type == TYPE_LINE) {
    build_walls(import, import.thickness, import.extrusion);
  } else {
    const float thickness = import.thickness;
    const DxfVector direction = import.extrusion;
    sample_spline(e, [&import, thickness, direction](CurrentEntity&) { build_walls(import, thickness, direction); });
  }
  return last;
}
}  // namespace

void dxf_polyline_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  int32_t flags = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  import.thickness = 0.0f;
  import.elevation = 0.0f;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::LAYER_NAME: dxf_lookup_layer(import); break;
      case dxf_code::COLOUR: dxf_set_colour(import); break;
      case dxf_code::FLAGS: flags = round_to_integer(group.value); break;
      case dxf_code::MESH_ROWS: rows = round_to_integer(group.value); break;
      case dxf_code::MESH_COLUMNS: columns = round_to_integer(group.value); break;
      default: dxf_take_extrusion(import); break;
    }
    read_group(import);
  }
  if (import.group().code < 0) return;
  // No vertex at all: the SEQEND's groups would otherwise be read as a vertex's.
  if (is_structure(import.group(), dxf_name::SEQUENCE_END)) {
    read_group(import);
    skip_positive(import);
    return;
  }
  if (!is_structure(import.group(), dxf_name::VERTEX)) return;  // a POLYLINE without vertices or SEQEND
  if ((flags & dxf_value::POLYGON_MESH) != 0) {
    dxf_mesh_vertices(import, rows, columns);
  } else {
    dxf_polyline_vertices(import);
  }
}

void dxf_polyline_vertices(DxfImport& import) {
  CurrentEntity& e = import.store.current_entity;
  e.count = 0;
  int run_type = TYPE_LINE;
  int vertex_type = TYPE_LINE;
  int first_without_elevation = 1;
  for (int i = 1; i <= CurrentEntity::MAX_POINTS; ++i) e.z[i] = 0.0f;
  read_group(import);
  while (continues_polyline(import.group())) {
    const DxfGroup& group = import.group();
    if (group.code == dxf_code::STRUCTURE) {
      if (group.text == dxf_name::SEQUENCE_END) {
        if (e.count > 0) store_run(import, run_type, first_without_elevation);
        read_group(import);
        skip_positive(import);
        return;
      }
      // The next VERTEX: the groups read so far belong to the vertex before.
      if (e.count <= 1) run_type = vertex_type;
      if (run_type != vertex_type) {
        const Point last = store_run(import, run_type, first_without_elevation);
        e.x[1] = last.x;
        e.y[1] = last.y;
        e.z[1] = last.z;
        e.count = 1;
        first_without_elevation = 2;
        run_type = vertex_type;
      }
      vertex_type = TYPE_LINE;
    } else {
      switch (group.code) {
        case dxf_code::LAYER_NAME: dxf_lookup_layer(import); break;
        case dxf_code::X: {
          if (e.count < CurrentEntity::MAX_POINTS) ++e.count;
          const auto point = static_cast<size_t>(e.count);
          e.x[point] = group.value;
          e.y[point] = 0.0f;
          e.z[point] = 0.0f;
          break;
        }
        case dxf_code::Y:
          if (e.count > 0) e.y[static_cast<size_t>(e.count)] = group.value;
          break;
        case dxf_code::Z:
          if (e.count > 0) e.z[static_cast<size_t>(e.count)] = -group.value;
          break;
        case dxf_code::ELEVATION: import.elevation = -group.value; break;
        case dxf_code::THICKNESS: import.thickness = -group.value; break;
        case dxf_code::BULGE: vertex_type = TYPE_CURVE; break;
        case dxf_code::COLOUR: dxf_set_colour(import); break;
        default: dxf_take_extrusion(import); break;
      }
    }
    read_group(import);
  }
  // Another entity before any SEQEND: what was collected is not stored.
}

void dxf_mesh_vertices(DxfImport& import, int rows, int columns) {
  CurrentEntity& e = import.store.current_entity;
  read_group(import);
  if (rows < 1 || rows > MAX_MESH_ROWS || columns < 1 || columns > CurrentEntity::MAX_POINTS) {
    pass_over_vertices(import);
    return;
  }
  e.type_code = TYPE_MESH_HEADER;
  e.count = rows;
  if (store_entity(import.store, import.console) == STATUS_FAILED) {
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
        if (store_entity(import.store, import.console) == STATUS_FAILED) {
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
        case dxf_code::LAYER_NAME: dxf_lookup_layer(import); break;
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
