#include "dxfin/dxf_sections.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "dxf/colours.h"
#include "dxf/group_codes.h"
#include "dxf/line_types.h"
#include "dxfin/arc_import.h"
#include "dxfin/block_import.h"
#include "dxfin/dimension_style_import.h"
#include "dxfin/ellipse_import.h"
#include "dxfin/hatch_import.h"
#include "dxfin/leader_import.h"
#include "dxfin/line_import.h"
#include "dxfin/mesh_import.h"
#include "dxfin/mline_import.h"
#include "dxfin/proxy_graphics_import.h"
#include "dxfin/mtext_import.h"
#include "dxfin/polyline_import.h"
#include "dxfin/spline_import.h"
#include "dxfin/text_import.h"
#include "dxfin/tolerance_import.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"

namespace {
constexpr int LAST_TABLE_MAPPED_LAYER = 20;  // later LAYER entries map to layer 1
constexpr int FALLBACK_LAYER = 1;
constexpr float LAYER_SCALE_FACTOR = 2.0f;
constexpr size_t MAX_NOT_TRANSLATED_NAMES = 64;
constexpr size_t NOT_TRANSLATED_NAME_LENGTH = 40;
constexpr std::string_view OTHER_NAMES = "(other names)";
/// Sections of current files that hold nothing a drawing takes: passed
/// over without their values being read as numbers.
constexpr std::string_view PASSED_OVER_SECTIONS[] = {"CLASSES", "THUMBNAILIMAGE"};
/// The section of the objects, of which the import reads the MLINESTYLEs.
constexpr std::string_view OBJECTS_SECTION = "OBJECTS";
constexpr std::string_view MULTILINE_STYLE = "MLINESTYLE";
constexpr std::string_view DIMENSION_STYLE = "DIMSTYLE";
constexpr std::string_view BLOCK_RECORD = "BLOCK_RECORD";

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
      {dxf_name::DIMENSION, dxf_dimension_entity, DIMENSION_KIND_PLAIN},
      {dxf_name::ARC_DIMENSION, dxf_dimension_entity, DIMENSION_KIND_BLOCK_ONLY},
      {dxf_name::LARGE_RADIAL_DIMENSION, dxf_dimension_entity, DIMENSION_KIND_BLOCK_ONLY},
      {dxf_name::TABLE, dxf_table_entity, 0},
      {dxf_name::MESH, dxf_mesh_entity, 0},
      {dxf_name::PROXY_ENTITY, dxf_proxy_entity, 0},
      {dxf_name::MULTILINE, dxf_multiline_entity, 0},
      {dxf_name::LEADER, dxf_leader_entity, 0},
      {dxf_name::MULTILEADER, dxf_multileader_entity, 0},
      {dxf_name::TOLERANCE, dxf_tolerance_entity, 0},
      {dxf_name::REPEAT, dxf_repeat_entity, 0},
      {dxf_name::END_REPEAT, dxf_endrep_entity, 0},
      {dxf_name::POLYLINE, dxf_polyline_entity, 0},
      {dxf_name::ELLIPSE, dxf_ellipse_entity, 0},
      {dxf_name::SPLINE, dxf_spline_entity, 0},
      {dxf_name::HATCH, dxf_hatch_entity, 0},
      {dxf_name::MTEXT, dxf_mtext_entity, 0},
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

bool same_name(std::string_view text, std::string_view name) {
  return text.size() == name.size() && !text.empty() && text[0] == name[0] && text == name;
}

/// The importers by the length and the first character of their names:
/// the dispatcher compares an entity's name with those of one key only.
class ImporterIndex {
 public:
  explicit ImporterIndex(const std::vector<EntityImporterEntry>& importers) : importers_(importers) {
    first_.fill(NONE);
    next_.assign(importers.size(), NONE);
    for (size_t i = importers.size(); i-- > 0;) {
      const size_t key = key_of(importers[i].name);
      next_[i] = first_[key];
      first_[key] = static_cast<int16_t>(i);
    }
  }

  const EntityImporterEntry* find(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (int16_t i = first_[key_of(name)]; i != NONE; i = next_[static_cast<size_t>(i)]) {
      const EntityImporterEntry& entry = importers_[static_cast<size_t>(i)];
      if (same_name(name, entry.name)) return &entry;
    }
    return nullptr;
  }

 private:
  static constexpr int16_t NONE = -1;
  static constexpr size_t LENGTHS = 16;  // longer names share the last
  static size_t key_of(std::string_view name) {
    const size_t first = name.empty() ? 0 : static_cast<uint8_t>(name[0]);
    return std::min(name.size(), LENGTHS - 1) * 256 + first;
  }
  const std::vector<EntityImporterEntry>& importers_;
  std::array<int16_t, LENGTHS * 256> first_{};
  std::vector<int16_t> next_;
};

/// The hash of a layer name for the layer table's slots.
size_t layer_name_hash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

/// The slot of the name, or the free slot where it would go.
size_t layer_name_slot(const DxfImport& import, std::string_view name) {
  const size_t mask = DxfImport::LAYER_NAME_SLOTS - 1;
  size_t slot = layer_name_hash(name) & mask;
  while (const uint8_t held = import.layer_name_slots[slot]) {
    if (import.store.layer_names[held - 1u] == name) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

/// A layer name as the table holds it: its first 9 characters.
std::string_view stored_layer_name(std::string_view name) { return name.substr(0, DrawingStore::LAYER_NAME_LENGTH); }

/// Reads the groups of a section no importer needs, up to its ENDSEC (or
/// a SECTION that begins before it), without reading values as numbers.
void pass_over_section(DxfImport& import) {
  DxfGroupReader& reader = import.reader;
  reader.check_numbers = false;
  do {
    read_group(import);
  } while (import.group().code > 0 ||
           (import.group().code == dxf_code::STRUCTURE && import.group().text != dxf_name::END_SECTION &&
            import.group().text != dxf_name::SECTION));
  reader.check_numbers = true;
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
void count_not_translated(DxfImport& import, std::string_view name,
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

/// What the store held before an entity was imported: enough to take the
/// entity out again (a LINE appended to the line record before it too).
struct StoreMark {
  int32_t entities = 0;
  uint32_t points = 0;
  int32_t texts = 0;
  int32_t text_bytes = 0;
  uint32_t last_entity_points = 0;
  size_t pending_multilines = 0;
};

StoreMark mark_store(const DxfImport& import) {
  DrawingStore& store = import.store;
  StoreMark mark{store.entity_count, store.point_count, store.text_count, store.text_bytes_used, 0,
                 import.pending_multilines.size()};
  if (store.entity_count >= 1) {
    mark.last_entity_points = read_entity_field(store.tables, store.entity_count, entity_field::POINT_COUNT);
  }
  return mark;
}

void roll_back(DxfImport& import, const StoreMark& mark) {
  DrawingStore& store = import.store;
  import.pending_multilines.resize(mark.pending_multilines);
  store.entity_count = mark.entities;
  store.point_count = mark.points;
  store.text_count = mark.texts;
  store.text_bytes_used = mark.text_bytes;
  if (mark.entities >= 1) {
    write_entity_field(store.tables, mark.entities, entity_field::POINT_COUNT, mark.last_entity_points);
  }
}

/// An entity on a layer that is off or frozen: counted, with its layer's
/// name, and taken out again when only what is visible is wanted.
void take_hidden_entity(DxfImport& import, const StoreMark& mark) {
  DxfImportReport& report = import.report;
  const auto layer = static_cast<size_t>(import.entity_hidden_layer);
  if (!import.hidden_layer_used[layer]) {
    import.hidden_layer_used[layer] = true;
    report.hidden_layers_used.push_back(import.hidden_layer_name[layer]);
  }
  if (import.visible_only) {
    ++report.counts[model_message::HIDDEN_ENTITIES_LEFT_OUT];
    roll_back(import, mark);
  } else {
    ++report.counts[model_message::HIDDEN_ENTITIES_KEPT];
  }
}

/// The OBJECTS section: its MLINESTYLEs, every other object passed over
/// without its values being read as numbers; stops at its ENDSEC (or a
/// SECTION that begins before it).
void dxf_read_objects(DxfImport& import) {
  DxfGroupReader& reader = import.reader;
  reader.check_numbers = false;
  read_group(import);
  for (;;) {
    const DxfGroup& group = import.group();
    if (group.code < 0) break;
    if (group.code == dxf_code::STRUCTURE) {
      if (group.text == dxf_name::END_SECTION || group.text == dxf_name::SECTION) break;
      if (group.text == MULTILINE_STYLE) {
        reader.check_numbers = true;
        dxf_read_multiline_style(import);
        reader.check_numbers = false;
        continue;
      }
    }
    read_group(import);
  }
  reader.check_numbers = true;
}

/// The HEADER variables that tell how the texts are encoded, and the unit
/// the file declares (for the report: nothing is converted); stops at the
/// section's ENDSEC (or any code-0 group) without passing it.
void dxf_read_header(DxfImport& import) {
  std::string* value = nullptr;
  int16_t value_code = 0;
  std::string variable;
  bool units_value = false;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (group.code == dxf_code::VARIABLE_NAME) {
      value = nullptr;
      variable = group.text;
      if (group.text == "$ACADVER") value = &import.dxf_version, value_code = dxf_code::PRIMARY_TEXT;
      if (group.text == "$DWGCODEPAGE") value = &import.dxf_code_page, value_code = dxf_code::CODE_PAGE_TEXT;
      units_value = group.text == "$INSUNITS";
    } else if (value != nullptr && group.code == value_code) {
      *value = group.text;
    } else if (units_value && group.code == dxf_code::VARIABLE_INTEGER) {
      import.report.declared_units = round_to_integer(group.value);
    } else if (group.code >= dxf_code::FIRST_NUMERIC && variable.starts_with("$")) {
      take_dimension_variable(import, variable, group);
    }
    read_group(import);
  }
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
  Entity& entity = import.entity;
  if (colour == dxf_value::COLOUR_BY_BLOCK) {
    entity.colour = import.in_block ? COLOUR_BY_BLOCK : BY_BLOCK_OUTSIDE_BLOCKS;
    return;
  }
  entity.colour = colour;
}

void dxf_take_layer(DxfImport& import) {
  dxf_lookup_layer(import);
  if (!import.in_block || import.group().text != "0") return;
  import.entity.colour = COLOUR_BY_DRAWN_LAYER;
  import.entity.line_type = LINE_TYPE_BY_DRAWN_LAYER;
}

void dxf_set_line_type(DxfImport& import) {
  // Other names keep the layer's line type, as BYLAYER does.
  if (!same_name_ignoring_case(import.group().text, dxf_name::BY_BLOCK)) return;
  import.entity.line_type = import.in_block ? LINE_TYPE_BY_BLOCK : 0;
}

bool dxf_take_style_group(DxfImport& import) {
  switch (import.group().code) {
    case dxf_code::LAYER_NAME: dxf_take_layer(import); return true;
    case dxf_code::LINE_TYPE_NAME: dxf_set_line_type(import); return true;
    case dxf_code::COLOUR:
    case dxf_code::TRUE_COLOUR: dxf_set_colour(import); return true;
    default: return false;
  }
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
  Entity& entity = import.entity;
  entity.colour = 1;
  entity.line_type = 0;
  entity.attribute_2 = 0.0f;
  entity.attribute_1 = 1.0f;
  // Layer names are kept decoded and cut to 9 characters: a longer name finds its layer by those.
  std::string decoded;
  const std::string_view name = dxf_drawing_text(import, import.group().text, decoded);
  const uint8_t held = import.layer_name_slots[layer_name_slot(import, stored_layer_name(name))];
  if (held == 0) return;
  const size_t i = held - 1u;
  if (!import.entity_layer_known) {
    import.entity_layer_known = true;
    // In a block an entity on layer 0 is drawn on the reference's layer: only that one can hide it.
    const bool drawn_on_reference_layer = import.in_block && import.group().text == "0";
    if (import.layer_hidden[i] && !drawn_on_reference_layer) import.entity_hidden_layer = static_cast<int>(i);
  }
  entity.colour = import.layer_colour[i];
  entity.line_type = import.layer_line_type[i];
  entity.attribute_1 = import.layer_scale[i];
  import.store.current_layer = i <= LAST_TABLE_MAPPED_LAYER ? static_cast<int>(i) : FALLBACK_LAYER;
  if (import.in_block) import.store.current_layer = block_layer(import.block_count);
}

void dxf_read_layer_entry(DxfImport& import) {
  std::string name;
  int32_t colour = 1;
  int line_type = 0;
  bool hidden = false;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: {
        std::string decoded;
        name = dxf_drawing_text(import, group.text, decoded);
        break;
      }
      case dxf_code::FLAGS:
        if ((round_to_integer(group.value) & dxf_value::LAYER_FROZEN) != 0) hidden = true;
        break;
      // A negative colour marks a layer that is off: such a layer is colour 1.
      case dxf_code::COLOUR:
        if (round_to_integer(group.value) < 0) hidden = true;
        colour = colour_of_group(group);
        break;
      case dxf_code::TRUE_COLOUR: colour = colour_of_group(group); break;
      case dxf_code::LINE_TYPE_NAME: line_type = line_type_index(group.text); break;
      default: break;
    }
    read_group(import);
  }
  if (import.layer_count >= DxfImport::MAX_LAYERS) {
    ++import.report.counts[model_message::LAYERS_DROPPED];
    return;
  }
  if (colour < FIRST_DRAWING_COLOUR || colour > LAST_DRAWING_COLOUR) colour = 1;
  const auto index = static_cast<size_t>(import.layer_count++);
  import.store.layer_names[index] = stored_layer_name(name);
  // The first entry of a name is the one the lookup finds.
  uint8_t& slot = import.layer_name_slots[layer_name_slot(import, import.store.layer_names[index])];
  if (slot == 0) slot = static_cast<uint8_t>(index + 1);
  import.layer_colour[index] = static_cast<uint8_t>(colour);
  import.layer_line_type[index] = static_cast<uint8_t>(line_type);
  import.layer_hidden[index] = hidden;
  if (hidden) import.hidden_layer_name[index] = name;
  import.layer_scale[index] = LAYER_SCALE_FACTOR * import.entity.attribute_1;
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
    if (group.text == DIMENSION_STYLE) {
      dxf_read_dimension_style(import);
      continue;
    }
    if (group.text == BLOCK_RECORD) {
      dxf_read_block_record(import);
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
    if (group.code < 0 || group.text == dxf_name::END_SECTION || !import.report.stopped.empty()) break;
    if (group.text != dxf_name::BLOCK) {
      read_group(import);
      continue;
    }
    if (import.block_count < DxfImport::MAX_BLOCKS || import.store.grows) {
      ++import.block_count;
    } else {
      ++import.report.counts[model_message::BLOCKS_SHARING_LAST_SLOT];
    }
    const auto slot = static_cast<size_t>(import.block_count);
    if (slot >= import.block_name.size()) {
      import.block_name.resize(2 * slot);
      import.block_base.resize(2 * slot);
    }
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
    import.defined_block_names.insert(name);
    import.store.current_layer = block_layer(import.block_count);
    dxf_read_entities(import);
  }
  import.in_block = false;
  import.blocks_read = true;
  // An entity after the BLOCKS section whose layer the table lacks would
  // otherwise stay on the last block's pseudo-layer and never be written.
  import.store.current_layer = FALLBACK_LAYER;
}

void dxf_read_entities(DxfImport& import) {
  static const ImporterIndex importers(entity_importers());
  auto last_passed_over = import.report.not_translated.end();
  for (;;) {
    skip_positive(import);
    const DxfGroup& group = import.group();
    // After the end of the file the text is stale: nothing to dispatch.
    if (group.code < 0 || !import.report.stopped.empty()) return;
    if (same_name(group.text, dxf_name::END_SECTION) || same_name(group.text, dxf_name::END_BLOCK)) return;
    const EntityImporterEntry* match = importers.find(group.text);
    if (match != nullptr) {
      const StoreMark mark = mark_store(import);
      import.entity_layer_known = false;
      import.entity_hidden_layer = -1;
      match->import(import, match->kind);
      if (import.entity_hidden_layer >= 0) take_hidden_entity(import, mark);
      continue;
    }
    count_not_translated(import, group.text, last_passed_over);
    read_group(import);
  }
}

namespace {
void read_sections(DxfImport& import) {
  DxfGroup& group = import.group();
  group.code = 1;
  while (group.code >= 0 && import.report.stopped.empty()) {
    while (!is_structure(group, dxf_name::SECTION)) {
      read_group(import);
      if (group.code < 0) return;
    }
    read_group(import);  // the section name, whatever its code
    if (group.code < 0) return;
    ++import.report.sections_found;
    if (group.text == dxf_name::TABLES) {
      dxf_read_tables(import);
    } else if (group.text == dxf_name::ENTITIES) {
      import.report.entities_found = true;
      read_group(import);
      dxf_read_entities(import);
      MessageCounts& counts = import.report.counts;
      if (is_structure(group, dxf_name::END_BLOCK) && counts[model_message::ENTITIES_ENDED_BY_ENDBLK] == 0) {
        counts.note({model_message::ENTITIES_ENDED_BY_ENDBLK, {}, group.line});
      }
    } else if (group.text == dxf_name::BLOCKS) {
      dxf_read_blocks(import);
    } else if (group.text == dxf_name::HEADER) {
      dxf_read_header(import);
    } else if (group.text == OBJECTS_SECTION) {
      dxf_read_objects(import);
    } else if (std::find(std::begin(PASSED_OVER_SECTIONS), std::end(PASSED_OVER_SECTIONS), group.text) !=
               std::end(PASSED_OVER_SECTIONS)) {
      pass_over_section(import);
    }
  }
}
}  // namespace

void dxf_parse_sections(DxfImport& import) {
  read_sections(import);
  // The styles are read: the MLINEs can be drawn.
  if (import.report.stopped.empty()) store_pending_multilines(import);
}
