#pragma once
// The drawing store: the one drawing dxftrans holds in memory. Entities are
// numbered from 1, their points lie consecutively in the point table, texts
// are numbered from 0 in the text store. Every entity enters through
// store_entity and leaves through load_entity, each an Entity value of the
// caller's; single fields are read with the table operations of
// expanded_tables.h.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"
#include "store/expanded_tables.h"

/// One entity as a value: what the readers fill and store, and what an
/// exporter is handed and draws from.
struct Entity {
  /// The points an entity record of a file keeps.
  static constexpr int MAX_POINTS = 200;
  /// Room for one point more: a face of 200 corners gets its closing copy.
  static constexpr int POINT_ROOM = MAX_POINTS + 1;

  int type_code = 0;
  /// Points in x, y, z; for a mesh header the number of its mesh rows.
  int count = 0;
  int line_type = 0;
  float attribute_1 = 1.0f;
  float attribute_2 = 0.0f;
  int colour = 0;
  /// Points 1 to count; index 0 is not used.
  std::array<float, POINT_ROOM + 1> x{};
  std::array<float, POINT_ROOM + 1> y{};
  std::array<float, POINT_ROOM + 1> z{};
  std::string text;

  // Set by load_entity.
  uint32_t first_point_index = 0;
  int text_index = 0;
  int layer = 0;
  /// For a loaded mesh header: its rows are these entity numbers.
  int first_mesh_row = 0;
  int last_mesh_row = 0;
};

/// The colour and attribute 2 that the next DXF file read starts from: those
/// of the last entity read or written. A DXF file's entities before its
/// first layer group keep both (before its first colour group, the colour),
/// so a menu session's translations pass them on; reading a drawing file
/// starts from the program's start-up values.
struct KeptStyle {
  int colour = 0;
  float attribute_2 = 0.0f;
};

/// The drawing settings the translator uses; the values are those at program start.
struct DrawingSettings {
  float drawing_scale = 1.0f;
  float default_text_size = 1.0f;
  /// Degrees.
  float default_text_angle = 0.0f;
  int dimension_decimal_places = 3;
  int integer_slot_4 = 0;
};

/// The header line of the last drawing read.
struct DrawingHeader {
  float origin_x = 0.0f;
  float origin_y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  int header_flag = 0;
  float origin_z = 0.0f;
  float depth = 0.0f;
};

struct DrawingStore {
  static constexpr int TEXT_CAPACITY = 2000;
  static constexpr int TEXT_BYTE_CAPACITY = 20000;
  static constexpr int LAYER_SLOTS = 256;
  static constexpr size_t LAYER_NAME_LENGTH = 9;

  DrawingTables tables;
  /// Set by start-up from the memory it found.
  int32_t entity_capacity = 0;
  uint32_t point_capacity = 0;

  /// The text store of the DOS program; a store that grows holds more.
  int32_t text_capacity = TEXT_CAPACITY;
  int32_t text_byte_capacity = TEXT_BYTE_CAPACITY;
  /// The shell's --large: every table is a host array that grows to what
  /// the input needs, beyond the DOS machine's memory, up to the limits
  /// below (and numbers of 32 bits).
  bool grows = false;
  /// A store that grows holds at most this many entities and points: the
  /// bound of the work the DXF import may do (--max-entities); no limit
  /// otherwise.
  int32_t most_entities = std::numeric_limits<int32_t>::max();
  uint32_t most_points = std::numeric_limits<uint32_t>::max();

  int32_t entity_count = 0;
  uint32_t point_count = 0;
  int32_t text_count = 0;
  int32_t text_bytes_used = 0;
  /// Position of each text's length byte; always in conventional memory.
  std::vector<uint32_t> text_start = std::vector<uint32_t>(TEXT_CAPACITY + 1);

  std::array<std::string, LAYER_SLOTS> layer_names;
  DrawingSettings settings;
  DrawingHeader header;
  /// The layer every stored entity gets.
  int current_layer = 1;
  KeptStyle kept_style;

  /// The messages of the store and the reader are told to the sink they
  /// are given; when false (the shell form) they are only counted in report,
  /// which clear_drawing_store empties.
  bool show_messages = true;
  MessageCounts report;
};

/// store_entity's results besides STATUS_OK and STATUS_FAILED.
constexpr int16_t STORE_FACE_DROPPED = -1;

/// Text-carrying types: the text records of the file, 3, 15, 17 and 22.
/// (The DXF import's block references, type 88, keep their block names in
/// a table of their own.)
bool carries_text(int type_code);

/// Empties the store for the next translation: counts 0, all layer names
/// empty. The settings, the header values, current_layer and the kept style
/// are kept.
void clear_drawing_store(DrawingStore& store);

/// The values clear_drawing_store keeps, back to those at program start.
void reset_drawing_settings(DrawingStore& store);

/// An entity to read into: the kept style, attribute 1 1.0, line type 0.
Entity entity_in_kept_style(const DrawingStore& store);
/// The style the next file read starts from becomes the entity's.
void keep_style_of(DrawingStore& store, const Entity& entity);

/// Stores the entity on current_layer. Faces (type 31) are cleaned
/// first: duplicate corners dropped, the polygon closed by an exact copy of
/// its first point. Returns STATUS_OK; STORE_FACE_DROPPED for a face of fewer
/// than three distinct corners (nothing stored, no message); STATUS_FAILED
/// when there is no room (after the message; a partly stored mesh is
/// removed) or when the text did not fit (the entity stays stored). The
/// messages go to `messages` unless show_messages is false.
int16_t store_entity(DrawingStore& store, const Entity& entity, MessageSink& messages);

/// Binds every table to host arrays that grow with what is stored (the
/// shell's --large), starting at the sizes of the DOS machine's store.
void make_drawing_store_grow(DrawingStore& store);

/// Fills `into` from entity k. A mesh header loads no points but the
/// numbers of its rows.
void load_entity(DrawingStore& store, int32_t entity, Entity& into);

/// STATUS_OK, or STATUS_FAILED when index is 2000 or more or the text
/// does not fit in the 20000 bytes. Texts longer than 255 characters are cut.
int16_t store_text(DrawingStore& store, std::string_view text, int32_t index);

/// The text at index; empty for an index past the stored texts (the index
/// a text entity keeps when its text was refused).
std::string load_text(DrawingStore& store, int32_t index);
