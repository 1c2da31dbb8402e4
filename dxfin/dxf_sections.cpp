#include "dxfin/dxf_sections.h"

#include "dxf/colours.h"
#include "dxf/group_codes.h"
#include "dxf/line_types.h"
#include "dxfin/arc_import.h"
#include "dxfin/block_import.h"
#include "dxfin/line_import.h"
#include "dxfin/polyline_import.h"
#include "dxfin/text_import.h"
#include "format/drawing_numbers.h"

namespace {
constexpr int LAST_TABLE_MAPPED_LAYER = 20;  // later LAYER entries map to layer 1
constexpr int FALLBACK_LAYER = 1;
constexpr float LAYER_SCALE_FACTOR = 2.0f;
constexpr size_t MAX_NOT_TRANSLATED_NAMES = 64;
constexpr size_t NOT_TRANSLATED_NAME_LENGTH = 40;
constexpr std::string_view OTHER_NAMES = "(other names)";

std::vector<EntityImporterEntry> make_importers() {
  return {
      {dxf_name::LINE, dxf_line_entity, LINE_KIND_LINE},
      {dxf_name::POINT, dxf_line_entity, LINE_KIND_POINT},
      {dxf_name::TRACE, dxf_line_entity, LINE_KIND_TRACE},
      {dxf_name::SOLID, dxf_line_entity, LINE_KIND_SOLID},
      {dxf_name::LINE_3D, dxf_face_entity, FACE_KIND_LINE},
      {dxf_name::FACE_3D, dxf_face_entity, FACE_KIND_FACE},
      {dxf_name::ARC, dxf_arc_entity, 0},
      {dxf_name::CIRCLE, dxf_arc_entity, 0},
      {dxf_name::TEXT, dxf_text_entity, TEXT_KIND_TEXT},
      {dxf_name::ATTRIBUTE, dxf_text_entity, TEXT_KIND_ATTRIBUTE},
      {dxf_name::ATTRIBUTE_DEFINITION, dxf_attdef_entity, 0},
      {dxf_name::INSERT, dxf_insert_entity, 0},
      {dxf_name::DIMENSION, dxf_dimension_entity, 0},
      {dxf_name::REPEAT, dxf_repeat_entity, 0},
      {dxf_name::END_REPEAT, dxf_endrep_entity, 0},
      {dxf_name::POLYLINE, dxf_polyline_entity, 0},
      {dxf_name::LIGHT_POLYLINE, dxf_light_polyline_entity, 0},
  };
}

bool is_structure(const DxfGroup& group, std::string_view name) {
  return group.code == dxf_code::STRUCTURE && group.text == name;
}

/// Reads groups while their code is positive.
void skip_positive(DxfImport& import) {
  while (import.group().code > 0) read_group(import);
}

bool same_name(const std::string& text, std::string_view name) {
  return text.size() == name.size() && !text.empty() && text[0] == name[0] && text == name;
}

/// Current programs write "ByBlock" where R12 ones write "BYBLOCK".
bool same_name_ignoring_case(std::string_view text, std::string_view name) {
  if (text.size() != name.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != name[i]) return false;
  }
  return true;
}

/// The count of the entity name passed over; `last` remembers the name
/// counted before, as the same name tends to come many times in a row.
void count_not_translated(DxfImport& import, const std::string& name,
                          std::map<std::string, int32_t>::iterator& last) {
  if (same_name(name, dxf_name::SEQUENCE_END)) return;  // ends an INSERT's attributes: nothing is lost
  std::map<std::string, int32_t>& names = import.report.not_translated;
  const std::string_view key = std::string_view(name).substr(0, NOT_TRANSLATED_NAME_LENGTH);
  if (last == names.end() || last->first != key) {
    last = names.find(std::string(key));
    if (last == names.end()) {
      last =
          names.try_emplace(names.size() < MAX_NOT_TRANSLATED_NAMES ? std::string(key) : std::string(OTHER_NAMES))
              .first;
    }
  }
  ++last->second;
}

}  // namespace

const std::vector<EntityImporterEntry>& entity_importers() {
  static const std::vector<EntityImporterEntry> table = make_importers();
  return table;
}

namespace {
/// What a block entity drawn BYBLOCK gets outside any block: CAD programs draw it white.
constexpr int BY_BLOCK_OUTSIDE_BLOCKS = 7;
constexpr uint32_t TRUE_COLOUR_BITS = 0xFFFFFF;

/// Group 62 or 420 of a LAYER entry or an entity as a drawing colour; 0
/// and 256 stand for themselves, anything else not a colour is 1.
int32_t colour_of_group(const DxfGroup& group) {
  const int32_t value = round_to_integer(group.value);
  if (group.code == dxf_code::TRUE_COLOUR) return drawing_colour_of_true_colour(static_cast<uint32_t>(value) & TRUE_COLOUR_BITS);
  if (value == dxf_value::COLOUR_BY_BLOCK || value == dxf_value::COLOUR_BY_LAYER) return value;
  return drawing_colour_of_number(value);
}
}  // namespace

void dxf_set_colour(DxfImport& import) {
  const int32_t colour = colour_of_group(import.group());
  // BYLAYER keeps the layer's colour, which the layer lookup gives.
  if (colour == dxf_value::COLOUR_BY_LAYER) return;
  CurrentEntity& entity = import.store.current_entity;
  if (colour == dxf_value::COLOUR_BY_BLOCK) {
    entity.colour = import.in_block ? COLOUR_BY_BLOCK : BY_BLOCK_OUTSIDE_BLOCKS;
    return;
  }
  entity.colour = colour;
}

void dxf_take_layer(DxfImport& import) {
  dxf_lookup_layer(import);
  if (!import.in_block || import.group().text != "0") return;
  import.store.current_entity.colour = COLOUR_BY_DRAWN_LAYER;
  import.store.current_entity.line_type = LINE_TYPE_BY_DRAWN_LAYER;
}

void dxf_set_line_type(DxfImport& import) {
  // Other names keep the layer's line type, as BYLAYER does.
  if (!same_name_ignoring_case(import.group().text, dxf_name::BY_BLOCK)) return;
  import.store.current_entity.line_type = import.in_block ? LINE_TYPE_BY_BLOCK : 0;
}

void dxf_take_extrusion(DxfImport& import) {
  const DxfGroup& group = import.group();
  switch (group.code) {
    case dxf_code::EXTRUSION_X: import.extrusion.x = group.value; break;
    case dxf_code::EXTRUSION_Y: import.extrusion.y = group.value; break;
    case dxf_code::EXTRUSION_Z: import.extrusion.z = group.value; break;
    default: break;
  }
}

void dxf_lookup_layer(DxfImport& import) {
  CurrentEntity& entity = import.store.current_entity;
  entity.colour = 1;
  entity.line_type = 0;
  entity.attribute_2 = 0.0f;
  entity.attribute_1 = 1.0f;
  const std::string& name = import.group().text;
  for (int i = 0; i < import.layer_count; ++i) {
    if (import.store.layer_names[static_cast<size_t>(i)] != name) continue;
    entity.colour = import.layer_colour[static_cast<size_t>(i)];
    entity.line_type = import.layer_line_type[static_cast<size_t>(i)];
    entity.attribute_1 = import.layer_scale[static_cast<size_t>(i)];
    import.store.current_layer = i <= LAST_TABLE_MAPPED_LAYER ? i : FALLBACK_LAYER;
    if (import.in_block) import.store.current_layer = (import.block_count + BLOCK_LAYER_BASE) & 0xFF;
    return;
  }
}

void dxf_read_layer_entry(DxfImport& import) {
  std::string name;
  int32_t colour = 1;
  int line_type = 0;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: name = group.text; break;
      // A negative colour marks a layer that is off: such a layer is colour 1.
      case dxf_code::COLOUR:
      case dxf_code::TRUE_COLOUR: colour = colour_of_group(group); break;
      case dxf_code::LINE_TYPE_NAME: line_type = line_type_index(group.text); break;
      default: break;
    }
    read_group(import);
  }
  if (import.layer_count >= DxfImport::MAX_LAYERS) {
    ++import.report.layers_dropped;
    return;
  }
  if (colour < FIRST_DRAWING_COLOUR || colour > LAST_DRAWING_COLOUR) colour = 1;
  const auto index = static_cast<size_t>(import.layer_count++);
  import.store.layer_names[index] = name.substr(0, DrawingStore::LAYER_NAME_LENGTH);
  import.layer_colour[index] = static_cast<uint8_t>(colour);
  import.layer_line_type[index] = static_cast<uint8_t>(line_type);
  import.layer_scale[index] = LAYER_SCALE_FACTOR * import.store.current_entity.attribute_1;
}

void dxf_read_tables(DxfImport& import) {
  read_group(import);
  for (;;) {
    const DxfGroup& group = import.group();
    if (group.code < 0) return;
    if (group.code > 0) {
      read_group(import);
      continue;
    }
    if (group.text == dxf_name::END_SECTION) return;
    if (group.text == dxf_name::LAYER) {
      dxf_read_layer_entry(import);
      continue;
    }
    read_group(import);
  }
}

void dxf_read_blocks(DxfImport& import) {
  read_group(import);
  import.in_block = true;
  for (;;) {
    skip_positive(import);
    const DxfGroup& group = import.group();
    if (group.code < 0 || group.text == dxf_name::END_SECTION) break;
    if (group.text != dxf_name::BLOCK) {
      read_group(import);
      continue;
    }
    if (import.block_count < DxfImport::MAX_BLOCKS) {
      ++import.block_count;
    } else {
      ++import.report.blocks_sharing_last_slot;
    }
    const auto slot = static_cast<size_t>(import.block_count);
    // A BLOCK without a name or base point gets an empty name and the
    // origin, not what an earlier file or block left in its slot.
    std::string& name = import.block_name[slot];
    DxfVector& base = import.block_base[slot];
    name.clear();
    base = DxfVector{};
    read_group(import);
    while (import.group().code > 0) {
      const DxfGroup& g = import.group();
      switch (g.code) {
        case dxf_code::NAME: name = g.text.substr(0, DxfImport::BLOCK_NAME_LENGTH); break;
        case dxf_code::X: base.x = g.value; break;
        case dxf_code::Y: base.y = g.value; break;
        case dxf_code::Z: base.z = -g.value; break;
        default: break;
      }
      read_group(import);
    }
    import.store.current_layer = (import.block_count + BLOCK_LAYER_BASE) & 0xFF;
    dxf_read_entities(import);
  }
  import.in_block = false;
  // An entity after the BLOCKS section whose layer the table lacks would
  // otherwise stay on the last block's pseudo-layer and never be written.
  import.store.current_layer = FALLBACK_LAYER;
}

void dxf_read_entities(DxfImport& import) {
  const std::vector<EntityImporterEntry>& importers = entity_importers();
  auto last_passed_over = import.report.not_translated.end();
  for (;;) {
    skip_positive(import);
    const DxfGroup& group = import.group();
    // After the end of the file the text is stale: nothing to dispatch.
    if (group.code < 0) return;
    if (same_name(group.text, dxf_name::END_SECTION) || same_name(group.text, dxf_name::END_BLOCK)) return;
    const EntityImporterEntry* match = nullptr;
    for (const EntityImporterEntry& entry : importers) {
      if (same_name(group.text, entry.name)) {
        match = &entry;
        break;
      }
    }
    if (match != nullptr) {
      match->import(import, match->kind);
      continue;
    }
    count_not_translated(import, group.text, last_passed_over);
    read_group(import);
  }
}

void dxf_parse_sections(DxfImport& import) {
  DxfGroup& group = import.group();
  group.code = 1;
  while (group.code >= 0) {
    while (!is_structure(group, dxf_name::SECTION)) {
      read_group(import);
      if (group.code < 0) return;
    }
    read_group(import);  // the section name, whatever its code
    if (group.code < 0) return;
    if (group.text == dxf_name::TABLES) {
      dxf_read_tables(import);
    } else if (group.text == dxf_name::ENTITIES) {
      read_group(import);
      dxf_read_entities(import);
      if (is_structure(group, dxf_name::END_BLOCK) && import.report.entities_ended_by_endblk_line == 0) {
        import.report.entities_ended_by_endblk_line = group.line;
      }
    } else if (group.text == dxf_name::BLOCKS) {
      dxf_read_blocks(import);
    }
  }
}
