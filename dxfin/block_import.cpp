#include "dxfin/block_import.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/status.h"
#include "dxfin/block_conversion.h"
#include "dxfin/text_import.h"
#include "dxf/geometry.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"
#include "format/record_types.h"

namespace {
/// Where an INSERT puts its block, before the block's base point is known.
struct Reference {
  std::string name;
  /// In the reference's own coordinate system (Z the drawing's way).
  DxfVector insertion;
  DxfVector scale{1.0f, 1.0f, 1.0f};
  float rotation = 0.0f;
  Ocs ocs;
};

/// The ATTRIBs that follow an array INSERT, each as a text at the first
/// copy and moved by every offset for the others; the SEQEND after them is
/// left for the dispatcher to pass over.
void repeat_attributes(DxfImport& import, const std::vector<DxfVector>& offsets) {
  DrawingStore& store = import.store;
  CurrentEntity& e = store.current_entity;
  while (import.group().code == dxf_code::STRUCTURE && import.group().text == dxf_name::ATTRIBUTE) {
    const int32_t before = store.entity_count;
    dxf_text_entity(import, TEXT_KIND_ATTRIBUTE);
    if (store.entity_count == before) continue;
    const int32_t attribute = store.entity_count;
    for (const DxfVector& offset : offsets) {
      load_entity(store, attribute);
      store.current_layer = e.layer;
      for (int p = 1; p <= e.count; ++p) {
        e.x[p] += offset.x;
        e.y[p] += offset.y;
        e.z[p] += offset.z;
      }
      const int32_t count_before = store.entity_count;
      store_entity(store, import.console);
      if (store.entity_count == count_before) return;  // the store is full and has said so
    }
  }
}

/// Stores one type-88 reference; false when the store refused it.
bool store_reference(DxfImport& import, const Reference& r, DxfVector offset = {}) {
  CurrentEntity& e = import.store.current_entity;
  e.type_code = TYPE_BLOCK_REFERENCE;
  DxfVector insertion{r.insertion.x + offset.x, r.insertion.y + offset.y, r.insertion.z + offset.z};
  e.count = REFERENCE_POINTS;
  if (!r.ocs.is_world) {
    const LinearMap frame = drawing_frame(r.ocs);
    insertion = apply_map(frame, insertion);
    e.count = FRAMED_REFERENCE_POINTS;
    e.x[3] = frame.x_column.x, e.y[3] = frame.x_column.y, e.z[3] = frame.x_column.z;
    e.x[4] = frame.y_column.x, e.y[4] = frame.y_column.y, e.z[4] = frame.y_column.z;
    e.x[5] = frame.z_column.x, e.y[5] = frame.z_column.y, e.z[5] = frame.z_column.z;
  }
  e.x[1] = insertion.x;
  e.y[1] = insertion.y;
  e.z[1] = insertion.z;
  e.x[2] = r.scale.x;
  e.y[2] = r.scale.y;
  e.z[2] = r.scale.z;
  e.attribute_1 = static_cast<float>(reference_name_number(import, r.name));
  e.attribute_2 = r.rotation;
  const int32_t before = import.store.entity_count;
  store_entity(import.store, import.console);
  return import.store.entity_count > before;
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
          if (e.type_code == TYPE_BLOCK_REFERENCE && p >= 2) break;  // the scales and the frame
          e.x[p] += dx;
          e.y[p] += dy;
        }
        store.current_layer = e.layer;
        const int32_t before = store.entity_count;
        const int16_t status = store_entity(store, import.console);
        if ((status == STATUS_FAILED && store.entity_count <= before) || ++attempts > most_attempts) {
          ++import.report.counts[model_message::ARRAYS_CUT_SHORT];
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
  Reference r;
  int columns = 1;
  int rows = 1;
  float column_spacing = 0.0f;
  float row_spacing = 0.0f;
  bool attributes_follow = false;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: r.name = group.text; break;
      case dxf_code::ENTITIES_FOLLOW: attributes_follow = round_to_integer(group.value) == dxf_value::ENTITIES_FOLLOW; break;
      case dxf_code::X: r.insertion.x = group.value; break;
      case dxf_code::Y: r.insertion.y = group.value; break;
      case dxf_code::Z: r.insertion.z = -group.value; break;
      case dxf_code::X_SCALE: r.scale.x = group.value; break;
      case dxf_code::Y_SCALE: r.scale.y = group.value; break;
      case dxf_code::Z_SCALE: r.scale.z = group.value; break;
      case dxf_code::ROTATION: r.rotation = radians(group.value); break;
      case dxf_code::INSERT_COLUMN_COUNT: columns = round_to_integer(group.value); break;
      case dxf_code::INSERT_ROW_COUNT: rows = round_to_integer(group.value); break;
      case dxf_code::INSERT_COLUMN_SPACING: column_spacing = group.value; break;
      case dxf_code::INSERT_ROW_SPACING: row_spacing = group.value; break;
      default:
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  r.ocs = entity_ocs(import);
  // An array: one reference per copy, column by column, the spacings along
  // the insert's rotated axes in its own plane and not scaled.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const float c = std::cos(r.rotation);
  const float s = std::sin(r.rotation);
  std::vector<DxfVector> offsets;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      const float along = static_cast<float>(i) * column_spacing;
      const float across = static_cast<float>(j) * row_spacing;
      const DxfVector offset = i == 0 && j == 0 ? DxfVector{} : DxfVector{along * c - across * s, along * s + across * c, 0.0f};
      // A full store has told its message; every further copy would be refused too.
      if (!store_reference(import, r, offset)) return;
      if (i != 0 || j != 0) offsets.push_back(r.ocs.is_world ? offset : apply_map(drawing_frame(r.ocs), offset));
    }
  }
  if (attributes_follow && !offsets.empty()) repeat_attributes(import, offsets);
}

void dxf_dimension_entity(DxfImport& import, int) {
  Reference r;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: r.name = group.text; break;
      case dxf_code::LAYER_NAME: dxf_take_layer(import); break;
      // The anonymous block is drawn where it was defined, moved by the
      // dimension's group 12 when it has one (in its own coordinate system).
      case dxf_code::DIMENSION_BLOCK_X: r.insertion.x = group.value; break;
      case dxf_code::DIMENSION_BLOCK_Y: r.insertion.y = group.value; break;
      case dxf_code::DIMENSION_BLOCK_Z: r.insertion.z = -group.value; break;
      default: dxf_take_extrusion(import); break;
    }
    read_group(import);
  }
  const Ocs ocs = entity_ocs(import);
  if (!ocs.is_world) {
    // Only the move is in the dimension's plane: the block itself is not turned.
    const LinearMap frame = drawing_frame(ocs);
    r.insertion = apply_map(frame, r.insertion);
  }
  store_reference(import, r);
}

void dxf_repeat_entity(DxfImport& import, int) {
  ++import.repeat_depth;
  if (import.repeat_depth <= DxfImport::MAX_REPEAT_LEVELS) {
    import.repeat_start[static_cast<size_t>(import.repeat_depth)] = import.store.entity_count + 1;
  } else {
    ++import.report.counts[model_message::REPEATS_TOO_DEEP];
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
    ++import.report.counts[model_message::UNMATCHED_ENDREPS];
    return;
  }
  if (import.repeat_depth <= DxfImport::MAX_REPEAT_LEVELS) {
    const int32_t first = import.repeat_start[static_cast<size_t>(import.repeat_depth)];
    repeat_array(import, first, import.store.entity_count, columns, rows, column_spacing, row_spacing);
  }
  --import.repeat_depth;
}
