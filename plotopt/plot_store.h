#pragma once
// The drawing store of plotopt: the store layout of dxftrans with
// two-dimensional points (8 bytes, 2048 on an expanded-memory page), the
// layer names of layers 0 to 62 and the drawing settings plotopt carries
// through a drawing unchanged. Entities are numbered from 1, points from 0,
// texts from 0.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "store/expanded_tables.h"

/// The drawing settings as the reader finds them and the writer writes them;
/// the values are those at program start.
struct PlotSettings {
  float drawing_scale = 8.0f;
  float scale_slot_2 = 0.0f;
  float scale_slot_3 = 0.0f;
  /// Integer slots 1 to 7 at index 0 to 6.
  std::array<int, 7> integer_slots{0, 0, 0, 4, 0, 0, 0};
  /// The integers after the seventh on line 2 of a settings record, written
  /// back as they were read: the eleventh is the dimension decimal places
  /// that the DXF export of the drawing uses.
  std::vector<int> further_integers;
  float real_slot_1 = 32.0f;
  float default_text_size = 1.0f;
  float default_text_angle = 0.0f;
  float real_slot_4 = 0.0f;
  float real_slot_5 = 0.0f;
  /// Read from a settings block, never written.
  float real_slot_a = 0.0f;
  float real_slot_b = 0.0f;
  float real_slot_c = 0.0f;
  int integer_slot_a = 0;
  /// A settings record or block was read: the writer writes the settings
  /// record instead of the scale record.
  bool settings_record_seen = false;
};

struct PlotStore {
  /// Layers 0 to 62 have names.
  static constexpr int LAYER_SLOTS = 63;
  static constexpr size_t LAYER_NAME_LENGTH = 9;
  /// The text store of the DOS program; the store sized to its input holds more.
  static constexpr int32_t TEXT_CAPACITY = 2000;
  static constexpr int32_t TEXT_BYTE_CAPACITY = 20000;

  PlotTables tables;
  int32_t entity_capacity = 0;
  uint32_t point_capacity = 0;
  int32_t text_capacity = TEXT_CAPACITY;
  int32_t text_byte_capacity = TEXT_BYTE_CAPACITY;

  int32_t entity_count = 0;
  uint32_t point_count = 0;
  int32_t text_count = 0;
  int32_t text_bytes_used = 0;
  /// Position of each text's length byte; always in conventional memory.
  std::vector<uint32_t> text_start = std::vector<uint32_t>(TEXT_CAPACITY + 1);

  /// The shell's --large: every table is a host array that grows with
  /// what is stored, so a drawing of any size fits and takes no more
  /// memory than it needs.
  bool grows = false;

  std::array<std::string, LAYER_SLOTS> layer_names;
  /// The layer (0 to 255) every stored entity gets.
  int current_layer = 0;
  PlotSettings settings;

  /// The store's messages are told to the console's sink (the menu program
  /// shows them, and waits after the store-full one); when false (the shell
  /// form) they are only counted in report: what reading and writing the
  /// drawing left out, by the kinds of plot_message_texts.h.
  bool show_messages = true;
  MessageCounts report;
  /// ESC while reading.
  bool cancelled = false;
};

/// An entity record as the reader hands it to the store.
struct PlotEntity {
  /// The points an entity record keeps; the reader consumes the rest.
  static constexpr int MAX_POINTS = 200;

  int type_code = 0;
  int count = 0;
  int line_type = 0;
  float attribute_1 = 0.0f;
  float attribute_2 = 0.0f;
  int colour = 0;
  /// Points 1 to count; index 0 is not used.
  std::array<float, MAX_POINTS + 1> x{};
  std::array<float, MAX_POINTS + 1> y{};
  std::string text;
};


/// Empties the store for the next drawing: counts 0, layer names empty,
/// report cleared. Capacities and bindings stay.
void clear_plot_store(PlotStore& store);

/// Stores the entity on current_layer. STATUS_OK; STATUS_FAILED when there
/// is no room (nothing stored; "Drawing is too large for available memory."
/// and a key wait) or when its text did not fit ("Too much text is in the
/// drawing."; the entity stays stored, with a text index that names no text).
int16_t store_plot_entity(PlotStore& store, Console& console, const PlotEntity& entity);

/// The text of an entity; empty for a text the store refused.
std::string load_plot_text(PlotStore& store, int32_t index);

/// Binds every table to host arrays that grow with what is stored (the
/// shell's --large), starting at the sizes of the DOS machine's store.
void make_plot_store_grow(PlotStore& store);

/// A store that grows gives back the room it holds beyond its contents, so
/// the order and the writer work beside a store of the drawing's size.
void fit_plot_store_to_contents(PlotStore& store);
