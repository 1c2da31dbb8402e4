#pragma once
// The state of one DXF import, shared by the section parser and the entity
// importers: the group reader, the layer and block tables the sections
// fill, the open REPEAT levels, the values of the entity being read, and
// the report of what was passed over or repaired. The drawing store holds
// the imported entities and the layer names; its current_layer is the
// layer every stored entity gets.
//
// Coordinates: the drawing's Z axis points the other way from the DXF Z
// axis. Every Z, elevation and thickness read (groups 30 to 33, 38, 39) is
// negated when it is kept; X and Y are kept as they are.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "console/console.h"
#include "dxf/ocs.h"
#include "dxfin/dxf_group_reader.h"
#include "dxfin/dxf_text_encoding.h"
#include "store/drawing_store.h"
#include "store/drawing_writer.h"

/// Entities of block k are stored on the pseudo-layer 21 + k (22 to 255).
constexpr int BLOCK_LAYER_BASE = LAST_DRAWING_LAYER;

/// The colour and line type an entity of a block definition keeps when it
/// is drawn with the colour or line type of the reference that expands it
/// (BYBLOCK); block conversion gives its copies the reference's.
constexpr int COLOUR_BY_BLOCK = 0;
constexpr int LINE_TYPE_BY_BLOCK = 127;
/// Likewise for an entity of a block on layer 0 that takes its layer's
/// colour or line type: its copies take those of the layer they go to.
constexpr int COLOUR_BY_DRAWN_LAYER = 255;
constexpr int LINE_TYPE_BY_DRAWN_LAYER = 126;

struct DxfVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

/// What a dimension style gives the entities it draws (dimension_style_import.h):
/// sizes in drawing units before the overall scale.
struct DimensionStyle {
  std::string name;
  std::string handle;
  double scale = 1.0;        // DIMSCALE: 0 counts as 1
  double arrow_size = 0.18;  // DIMASZ
  double text_height = 0.18; // DIMTXT
  double gap = 0.09;         // DIMGAP
  int text_above = 0;        // DIMTAD: 0 the text on the line, else above it
  /// The BLOCK_RECORD handles of the leader's and the dimension lines'
  /// arrowheads (DIMLDRBLK, DIMBLK); empty for the closed filled one.
  std::string leader_arrow;
  std::string arrow;
};

/// An MLINE read but not yet stored: its lines' corners need its style,
/// which the OBJECTS section after the entities holds (mline_import.h).
struct PendingMultiline {
  std::string style_name;
  std::string style_handle;
  bool closed = false;
  bool start_caps = true;
  bool end_caps = true;
  /// For each vertex, the point of each element's line there (world terms).
  std::vector<std::vector<std::array<double, 3>>> miters;
  std::array<double, 3> normal{0.0, 0.0, 1.0};
  /// The entity's style and layer as its groups gave them.
  int colour = 1;
  int line_type = 0;
  float attribute_1 = 1.0f;
  float attribute_2 = 0.0f;
  int layer = 1;
};

/// An MLINESTYLE of the OBJECTS section: its flags (caps, miters, fill) and
/// its elements' offsets and colours (group 62 values as they stand).
struct MultilineStyle {
  std::string name;
  std::string handle;
  int flags = 0;
  std::vector<double> offsets;
  std::vector<int> colours;
};

/// What the import passed over, cut short or repaired, beyond the counts of
/// the group reader and of the store; the shell form reports each.
struct DxfImportReport {
  /// By the kinds of model_messages.h: LAYER entries after the 255th,
  /// BLOCKs after the 234th, REPEATs nested beyond 21 levels (not
  /// repeated), ENDREPs without an open REPEAT, REPEAT arrays stopped by a
  /// full store, an ENDBLK that ended the ENTITIES section (its line),
  /// HATCHes whose boundaries became outlines (the drawing has no fills),
  /// DXF entities on layers that are off (negative colour) or frozen (flag
  /// 1), kept or left out with visible_only;
  /// in block conversion references to names no BLOCK defines (dropped),
  /// references not expanded (the 10000 limit or a full store) and a stop
  /// at a full store.
  MessageCounts counts;
  /// The layers of the entities on hidden layers, each once, in the order
  /// they were first met.
  std::vector<std::string> hidden_layers_used;
  /// Why the import stopped before its end, translating nothing: a store
  /// that grows would outgrow the bound of its work (an array, or the
  /// expansion of a block, that makes more entities than it may hold, a
  /// block that inserts itself). Empty when it did not.
  std::string stopped;
  /// The sections the parser found, and whether one of them was ENTITIES.
  int32_t sections_found = 0;
  bool entities_found = false;
  /// DXF entities the import does not translate, by name, with their count.
  std::map<std::string, int32_t> not_translated;
  /// The $INSUNITS value of the HEADER, the unit the file declares
  /// (dxf_units_name); none when it declares none. Nothing is converted.
  std::optional<int32_t> declared_units;
  int32_t references_expanded = 0;
};

struct DxfImport {
  DxfImport(DrawingStore& import_store, Console& import_console, DxfLineSource source)
      : store(import_store), console(import_console), messages(message_sink(import_console)),
        reader(import_console, std::move(source)), entity(entity_in_kept_style(import_store)) {
    reader.show_messages = import_store.show_messages;
  }

  DrawingStore& store;
  Console& console;
  /// Where the store's and the import's messages go.
  MessageSink& messages;
  DxfGroupReader reader;
  /// The entity at hand: a DXF entity's groups set its style, an importer
  /// fills its points and stores it, and the block conversion loads and
  /// places the block's entities in it. It keeps what the one before left,
  /// as the DOS program's one working entity did: an entity before the
  /// file's first layer or colour group has the colour of the one before.
  Entity entity;
  /// Three-dimensional output (menu items 5 and 6): arcs get a fourth point.
  bool is_3d = false;
  /// Entities on layers that are off or frozen are left out.
  bool visible_only = false;

  /// The HEADER's $DWGCODEPAGE (its group 3 value) and $ACADVER (its group
  /// 1 value), empty when absent: they tell how the texts are encoded.
  std::string dxf_code_page;
  std::string dxf_version;
  DxfTextDecoder text_decoder;

  // The layer table, in the order of the LAYER entries; the names are the
  // store's layer_names 0 to 254.
  static constexpr int MAX_LAYERS = 255;
  std::array<uint8_t, MAX_LAYERS> layer_colour{};
  std::array<uint8_t, MAX_LAYERS> layer_line_type{};
  /// What attribute 1 of an entity on the layer becomes.
  std::array<float, MAX_LAYERS> layer_scale{};
  /// The layer is off or frozen: CAD programs do not draw its entities.
  std::array<bool, MAX_LAYERS> layer_hidden{};
  /// An entity on such a layer has been counted.
  std::array<bool, MAX_LAYERS> hidden_layer_used{};
  /// The whole names of the hidden layers, for the report.
  std::array<std::string, MAX_LAYERS> hidden_layer_name;
  int layer_count = 0;
  /// The layer names by a hash of the name: each slot holds 1 + the index
  /// of the first entry of a name, 0 when free.
  static constexpr size_t LAYER_NAME_SLOTS = 512;
  std::array<uint8_t, LAYER_NAME_SLOTS> layer_name_slots{};

  // The block table, entries 1 to block_count: at most MAX_BLOCKS in the
  // DOS program's store (later BLOCKs share the last entry), as many as
  // the file defines in a store that grows.
  static constexpr int MAX_BLOCKS = 234;
  static constexpr size_t BLOCK_NAME_LENGTH = 40;
  std::vector<std::string> block_name = std::vector<std::string>(MAX_BLOCKS + 1);
  std::vector<DxfVector> block_base = std::vector<DxfVector>(MAX_BLOCKS + 1);
  int block_count = 0;
  /// Every name a BLOCK of the file gave, cut as block names are kept.
  std::unordered_set<std::string> defined_block_names;
  /// The BLOCKS section is being read; it has been read.
  bool in_block = false;
  bool blocks_read = false;

  /// The block names that block references name, each once, in the order
  /// first named (cut to the 40 characters a block name keeps). A reference
  /// keeps the number of its name here (from 0) in attribute 1, not a text
  /// of the text store.
  std::vector<std::string> reference_names;
  std::unordered_map<std::string, int> reference_name_numbers;

  /// The DIMSTYLE table, the header's values for a style not in it, and
  /// the blocks by their BLOCK_RECORD handles (dimension_style_import.h).
  std::vector<DimensionStyle> dimension_styles;
  /// The first style of each name, by its number in dimension_styles.
  std::unordered_map<std::string, size_t> dimension_style_numbers;
  /// The header's variables as given: a style's values where it lacks them.
  struct {
    std::optional<double> scale, arrow_size, text_height, gap;
    std::optional<int> text_above;
    bool metric = false;  // $MEASUREMENT 1: the metric defaults
  } header_dimension_values;
  std::unordered_map<std::string, std::string> block_record_names;

  /// MLINEs wait for the styles read after them (mline_import.h).
  std::vector<PendingMultiline> pending_multilines;
  std::vector<MultilineStyle> multiline_styles;

  // Open REPEAT levels 1 to repeat_depth; for each the number the next
  // entity stored received when the level was opened. Levels beyond the
  // deepest kept are counted but not recorded.
  static constexpr int MAX_REPEAT_LEVELS = 21;
  int repeat_depth = 0;
  std::array<int32_t, MAX_REPEAT_LEVELS + 1> repeat_start{};

  // The entity being read, in drawing terms.
  /// Its group 8 was looked up (the first one counts: a VERTEX's own does not).
  bool entity_layer_known = false;
  /// That group named a hidden layer (layer_hidden): the entity's index in
  /// the layer table, -1 for none.
  int entity_hidden_layer = -1;
  float elevation = 0.0f;
  float thickness = 0.0f;
  /// In DXF terms (Z not negated).
  DxfVector extrusion{0.0f, 0.0f, 1.0f};

  DxfImportReport report;
  /// Block conversion stops after this many references (10000, the DOS
  /// program's limit; the shell's --large sets what the file needs).
  int32_t reference_limit = 10000;

  DxfGroup& group() { return reader.group; }
};

/// The pseudo-layer of block k's entities.
inline int block_layer(int block) { return BLOCK_LAYER_BASE + block; }

/// The number the next entity stored received when the innermost open
/// REPEAT level was opened (for levels beyond the deepest kept, the deepest
/// kept one's); 0 when no REPEAT is open.
inline int32_t innermost_repeat_start(const DxfImport& import) {
  if (import.repeat_depth <= 0) return 0;
  return import.repeat_start[static_cast<size_t>(std::min(import.repeat_depth, DxfImport::MAX_REPEAT_LEVELS))];
}

/// The coordinate system of the entity being read, by import.extrusion.
inline Ocs entity_ocs(const DxfImport& import) {
  const DxfVector& e = import.extrusion;
  if (e.x == 0.0f && e.y == 0.0f && e.z > 0.0f) return Ocs{};  // the common case, at once
  return ocs_for_extrusion(e.x, e.y, e.z);
}

/// The next group of the file into import.group().
inline void read_group(DxfImport& import) { dxf_read_group(import.reader); }

/// The number of a reference's block name in import.reference_names,
/// entered there when it is new.
inline int reference_name_number(DxfImport& import, std::string_view name) {
  const std::string kept(name.substr(0, DxfImport::BLOCK_NAME_LENGTH));
  const auto [entry, added] =
      import.reference_name_numbers.try_emplace(kept, static_cast<int>(import.reference_names.size()));
  if (added) import.reference_names.push_back(kept);
  return entry->second;
}
