#include "dxfin/block_import.h"

#include "console/status.h"
#include "dxf/geometry.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "format/drawing_numbers.h"
#include "format/record_types.h"

namespace {
constexpr int REFERENCE_POINTS = 2;  // the insertion point and the scales

void store_reference(DxfImport& import, const std::string& name, DxfVector insertion, DxfVector scale,
                     float rotation) {
  CurrentEntity& e = import.store.current_entity;
  e.type_code = TYPE_BLOCK_REFERENCE;
  e.count = REFERENCE_POINTS;
  e.x[1] = insertion.x;
  e.y[1] = insertion.y;
  e.z[1] = insertion.z;
  e.x[2] = scale.x;
  e.y[2] = scale.y;
  e.z[2] = scale.z;
  e.attribute_2 = rotation;
  e.text = name;
  store_entity(import.store, import.console);
}

/// The ENDREP's copies of entities first to last, column by column.
void repeat_array(DxfImport& import, int32_t first, int32_t last, int columns, int rows, float column_spacing,
                  float row_spacing) {
  DrawingStore& store = import.store;
  CurrentEntity& e = store.current_entity;
  if (last < first) return;
  // Copies the store cleans away (faces whose corners an offset merges)
  // take no room; this bounds the work of an array of such copies.
  const int64_t most_attempts = 16 * static_cast<int64_t>(std::max(store.entity_capacity, 1));
  int64_t attempts = 0;
  const int saved_layer = store.current_layer;
  for (int i = 1; i <= columns; ++i) {
    for (int j = 1; j <= rows; ++j) {
      if (i == 1 && j == 1) continue;
      const auto dx = static_cast<float>(i - 1) * column_spacing;
      const auto dy = static_cast<float>(j - 1) * row_spacing;
      for (int32_t entity = first; entity <= last; ++entity) {
        load_entity(store, entity);
        const int points = e.type_code == TYPE_MESH_HEADER ? 0 : e.count;  // a header's count is its rows
        for (int p = 1; p <= points; ++p) {
          if (e.type_code == TYPE_BLOCK_REFERENCE && p == 2) continue;  // the scales
          e.x[p] += dx;
          e.y[p] += dy;
        }
        store.current_layer = e.layer;
        const int32_t before = store.entity_count;
        const int16_t status = store_entity(store, import.console);
        if ((status == STATUS_FAILED && store.entity_count <= before) || ++attempts > most_attempts) {
          ++import.report.arrays_cut_short;
          store.current_layer = saved_layer;
          return;
        }
      }
    }
  }
  store.current_layer = saved_layer;
}
}  // namespace

void dxf_insert_entity(DxfImport& import, int) {
  std::string name;
  DxfVector insertion;
  DxfVector scale{1.0f, 1.0f, 1.0f};
  float rotation = 0.0f;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: name = group.text; break;
      case dxf_code::LAYER_NAME: dxf_lookup_layer(import); break;
      case dxf_code::X: insertion.x = group.value; break;
      case dxf_code::Y: insertion.y = group.value; break;
      case dxf_code::Z: insertion.z = -group.value; break;
      case dxf_code::X_SCALE: scale.x = group.value; break;
      case dxf_code::Y_SCALE: scale.y = group.value; break;
      case dxf_code::Z_SCALE: scale.z = group.value; break;
      case dxf_code::ROTATION: rotation = radians(group.value); break;
      default: break;  // the array counts and spacings of an INSERT make no array
    }
    read_group(import);
  }
  store_reference(import, name, insertion, scale, rotation);
}

void dxf_dimension_entity(DxfImport& import, int) {
  std::string name;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (group.code == dxf_code::NAME) name = group.text;
    if (group.code == dxf_code::LAYER_NAME) dxf_lookup_layer(import);
    read_group(import);
  }
  // The anonymous block is drawn where it was defined.
  store_reference(import, name, DxfVector{}, DxfVector{1.0f, 1.0f, 1.0f}, 0.0f);
}

void dxf_repeat_entity(DxfImport& import, int) {
  ++import.repeat_depth;
  if (import.repeat_depth <= DxfImport::MAX_REPEAT_LEVELS) {
    import.repeat_start[static_cast<size_t>(import.repeat_depth)] = import.store.entity_count + 1;
  } else {
    ++import.report.repeats_too_deep;
  }
  read_group(import);
}

void dxf_endrep_entity(DxfImport& import, int) {
  int columns = 1;
  int rows = 1;
  float column_spacing = 0.0f;
  float row_spacing = 0.0f;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::COLUMN_COUNT: columns = round_to_integer(group.value); break;
      case dxf_code::ROW_COUNT: rows = round_to_integer(group.value); break;
      case dxf_code::COLUMN_SPACING: column_spacing = group.value; break;
      case dxf_code::ROW_SPACING: row_spacing = group.value; break;
      default: break;
    }
    read_group(import);
  }
  if (import.repeat_depth <= 0) {
    ++import.report.unmatched_endreps;
    return;
  }
  if (import.repeat_depth <= DxfImport::MAX_REPEAT_LEVELS) {
    const int32_t first = import.repeat_start[static_cast<size_t>(import.repeat_depth)];
    repeat_array(import, first, import.store.entity_count, columns, rows, column_spacing, row_spacing);
  }
  --import.repeat_depth;
}
