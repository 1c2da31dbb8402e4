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
#include "dxfin/dimension_drawing.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/expansion_forecast.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"
#include "format/record_types.h"

namespace {
constexpr std::string_view TABLE_SUBCLASS = "AcDbTable";
constexpr int16_t DIMENSION_STYLE_NAME = 3;
constexpr int DIMENSION_KINDS = 7;  // group 70 without its flags

/// Groups 10, 11, 13, 14, 15 and 16 of a DIMENSION and their Y and Z.
bool take_definition_point(DimensionDefinition& d, const DxfGroup& group) {
  const int16_t code = group.code;
  if (code < dxf_code::X || code > 36 || code % 10 > 6 || code % 10 == 2) return false;
  WorldPoint* points[] = {&d.definition, &d.text_point, nullptr, &d.first, &d.second, &d.third, &d.arc_point};
  WorldPoint* p = points[code % 10];
  if (p == nullptr) return false;
  if (code % 10 == 1) d.has_text_point = true;
  if (code % 10 == 6) d.has_arc_point = true;
  const int axis = code / 10 - 1;  // 0 X, 1 Y, 2 Z
  (axis == 0 ? p->x : axis == 1 ? p->y : p->z) = group.value;
  return true;
}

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
  Entity& e = import.entity;
  while (import.group().code == dxf_code::STRUCTURE && import.group().text == dxf_name::ATTRIBUTE) {
    const int32_t before = store.entity_count;
    dxf_text_entity(import, TEXT_KIND_ATTRIBUTE);
    if (store.entity_count == before) continue;
    const int32_t attribute = store.entity_count;
    for (const DxfVector& offset : offsets) {
      load_entity(store, attribute, e);
      store.current_layer = e.layer;
      for (int p = 1; p <= e.count; ++p) {
        e.x[p] += offset.x;
        e.y[p] += offset.y;
        e.z[p] += offset.z;
      }
      const int32_t count_before = store.entity_count;
      store_entity(store, e, import.messages);
      if (store.entity_count == count_before) return;  // the store is full and has said so
    }
  }
}

/// Stores one type-88 reference; false when the store refused it.
bool store_reference(DxfImport& import, const Reference& r, DxfVector offset = {}) {
  Entity& e = import.entity;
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
  store_entity(import.store, import.entity, import.messages);
  return import.store.entity_count > before;
}

/// The ENDREP's copies of entities first to last, column by column.
void repeat_array(DxfImport& import, int32_t first, int32_t last, int columns, int rows, float column_spacing,
                  float row_spacing) {
  DrawingStore& store = import.store;
  Entity& e = import.entity;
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
        load_entity(store, entity, e);
        const int points = e.type_code == TYPE_MESH_HEADER ? 0 : e.count;  // a header's count is its rows
        for (int p = 1; p <= points; ++p) {
          if (e.type_code == TYPE_BLOCK_REFERENCE && p >= 2) break;  // the scales and the frame
          e.x[p] += dx;
          e.y[p] += dy;
        }
        store.current_layer = e.layer;
        const int32_t before = store.entity_count;
        const int16_t status = store_entity(store, e, import.messages);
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

bool store_block_reference(DxfImport& import, const std::string& name, const WorldPoint& insertion, double scale,
                           double rotation) {
  Reference r;
  r.name = name;
  r.insertion = {static_cast<float>(insertion.x), static_cast<float>(insertion.y), static_cast<float>(-insertion.z)};
  const auto s = static_cast<float>(scale);
  r.scale = {s, s, s};
  r.rotation = static_cast<float>(rotation);
  return store_reference(import, r);
}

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
  if (columns > 1 || rows > 1) {
    import.report.stopped = copies_refusal(import, array_copies(columns, rows, 1),
                                           "the array of block \"" + r.name.substr(0, DxfImport::BLOCK_NAME_LENGTH) +
                                               "\" (" + std::to_string(columns) + " by " + std::to_string(rows) + ")");
    if (!import.report.stopped.empty()) return;
  }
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

void dxf_dimension_entity(DxfImport& import, int kind) {
  Reference r;
  DimensionDefinition definition;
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
      case dxf_code::PRIMARY_TEXT: definition.text = group.text; break;
      case DIMENSION_STYLE_NAME: definition.style = group.text; break;
      case dxf_code::FLAGS: definition.kind = round_to_integer(group.value) & DIMENSION_KINDS; break;
      case dxf_code::ROTATION: definition.rotation = radians(group.value); break;
      default:
        if (take_definition_point(definition, group)) break;
        dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  // Drawn by its block, when it has one; else, a plain DIMENSION, from its
  // definition points. A name not defined yet may be defined by a BLOCKS
  // section after the entities: its reference is kept then.
  const bool no_block = r.name.empty() || (import.blocks_read && !import.defined_block_names.contains(
                                                                     r.name.substr(0, DxfImport::BLOCK_NAME_LENGTH)));
  if (no_block && kind == DIMENSION_KIND_PLAIN) {
    if (import.group().code >= 0) store_dimension_without_block(import, definition);
    return;
  }
  const Ocs ocs = entity_ocs(import);
  if (!ocs.is_world) {
    // Only the move is in the dimension's plane: the block itself is not turned.
    const LinearMap frame = drawing_frame(ocs);
    r.insertion = apply_map(frame, r.insertion);
  }
  store_reference(import, r);
}

void dxf_table_entity(DxfImport& import, int) {
  Reference r;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  // Only the block reference part names the block and its place; the
  // table's own groups (rows, columns, cells) come after its subclass
  // marker, and their 2s and 10s are no block name or point.
  bool in_table = false;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (group.code == dxf_code::SUBCLASS && group.text == TABLE_SUBCLASS) in_table = true;
    switch (in_table ? 0 : group.code) {
      case dxf_code::NAME: r.name = group.text; break;
      case dxf_code::X: r.insertion.x = group.value; break;
      case dxf_code::Y: r.insertion.y = group.value; break;
      case dxf_code::Z: r.insertion.z = -group.value; break;
      case 0: break;
      default:
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  r.ocs = entity_ocs(import);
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
    const int32_t last = import.store.entity_count;
    import.report.stopped = copies_refusal(
        import, array_copies(std::max(columns, 1), std::max(rows, 1), std::max(last - first + 1, 0)),
        "a REPEAT array (" + std::to_string(columns) + " by " + std::to_string(rows) + ")");
    if (!import.report.stopped.empty()) return;
    repeat_array(import, first, last, columns, rows, column_spacing, row_spacing);
  }
  --import.repeat_depth;
}
