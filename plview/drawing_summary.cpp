/*
 * Gathers the figures about a loaded drawing and formats them as lines of text or as one JSON
 * object. summarize_drawing walks the entities once and fills a DrawingSummary, which summary_text
 * and summary_json then only read. The DOS capacities are found separately, by a trial reservation
 * in dos_store_capacity, and handed in by the caller.
 */
#include "plview/drawing_summary.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "console/console.h"
#include "console/text.h"
#include "dxf/line_types.h"
#include "dxfout/dxf_output.h"
#include "format/record_types.h"
#include "platform/batch_terminal.h"
#include "platform/machine.h"
#include "plview/drawing_text.h"
#include "translator/store_reservation.h"
#include "translator/translator.h"

namespace {
/// Their line-type field holds an arrow or dimension style, not a pattern.
bool keeps_style_in_line_type(int type_code) {
  // summarize_drawing leaves these four types out of its line-type counts, so a style number is
  // not counted as a pattern.
  return type_code == TYPE_LINEAR_DIMENSION || type_code == TYPE_ANGULAR_DIMENSION ||
         type_code == TYPE_ARROW_LINE || type_code == TYPE_RADIAL_DIMENSION;
}

// From 0 to 8 the name stands alone; other numbers stay in the text, so -1 and -2 remain distinct.
// summary_json uses the result as an object key.
std::string line_type_text(int line_type) {
  if (line_type < 0) return std::to_string(line_type) + " (separate segments)";
  if (line_type > 8) return std::to_string(line_type) + " (" + std::string(linetype_name(line_type)) + ")";
  return std::string(linetype_name(line_type));
}

std::string real_text(float value) {
  char digits[32];
  // Without a format, to_chars writes the shortest digits that read back as the same float, with a
  // point in every locale: 0.1f gives "0.1". It adds no terminating zero, so the string is built
  // up to end.
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return error == std::errc() ? std::string(digits, end) : "0";
}

/// JSON string of text already in UTF-8.
std::string json_string(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    // char may be signed; without the cast the bytes of a UTF-8 sequence could be negative and
    // pass for control characters below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

/// A drawing's bytes (code page 437) as a JSON string.
std::string json_drawing_text(std::string_view text) { return json_string(drawing_text_utf8(text)); }

/// A file path as the host gives it: its bytes as they are when they are
/// UTF-8, as Latin-1 otherwise.
std::string json_path(std::string_view path) {
  std::string utf8;
  // The loop has no step of its own: each branch below moves i past what it has consumed.
  for (size_t i = 0; i < path.size();) {
    const auto lead = static_cast<unsigned char>(path[i]);
    // The high bits of the first byte give the length of the sequence: 0xC3 shifted right by 5 is
    // 6, so two bytes. 0 marks a byte that cannot begin one.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the path is not valid, and the test also keeps the next
    // loop within the path.
    bool valid = length > 0 && i + length <= path.size();
    // Every following byte must have 10 as its top two bits.
    for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(path[i + k]) >> 6) == 2;
    if (valid) {
      utf8.append(path.substr(i, length));
      i += length;
    } else {
      // Only bytes from 0x80 up come here, as ASCII is always valid. A lone 0xE9 becomes 0xC3
      // 0xA9, and the bytes after it are examined afresh.
      utf8 += static_cast<char>(0xC0 | (lead >> 6));
      utf8 += static_cast<char>(0x80 | (lead & 0x3F));
      ++i;
    }
  }
  return json_string(utf8);
}

// The counts come out in ascending key order, as the map keeps them. JSON keys must be strings, so
// name turns each key into text; it is a plain function pointer, which allows only lambdas without
// captures.
template <typename Key>
std::string json_counts(const std::map<Key, int64_t>& counts, std::string (*name)(Key)) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, count] : counts) {
    if (!first) out += ", ";
    first = false;
    out += json_string(name(key)) + ": " + std::to_string(count);
  }
  return out + "}";
}
}  // namespace

// The capacity is measured, not computed: a store of its own is reserved on a machine with the
// environment's profile, read and released, so the caller's drawing is not touched. If the
// reservation fails, all four figures stay 0.
DosStoreCapacity dos_store_capacity() {
  BatchTerminal terminal;
  Machine machine(profile_from_environment(), terminal);
  Console console(machine);
  DrawingStore store;
  store.show_messages = false;
  Translator translator(console, store);
  DosStoreCapacity capacity;
  if (reserve_drawing_store(translator)) {
    // The figures are copied while the reservation still stands.
    capacity = {store.entity_capacity, store.point_capacity, store.text_capacity, store.text_byte_capacity};
    release_drawing_store(translator);
  }
  return capacity;
}

// An unlisted code gives "type " and its number, so an unknown record still shows up in the
// summary. The JSON form uses the bare codes instead.
std::string record_type_name(int type_code) {
  switch (type_code) {
    case TYPE_LINE: return "line";
    case TYPE_FULL_ELLIPSE: return "ellipse";
    case TYPE_TEXT: return "text";
    case TYPE_CURVE: return "curve";
    case TYPE_CLOCKWISE_ARC: return "clockwise ellipse arc";
    case TYPE_ELLIPSE_ARC: return "ellipse arc";
    case TYPE_ATTRIBUTE: return "attribute";
    case TYPE_ARC: return "arc";
    case TYPE_TEXT_NOT_EXPORTED: return "text (not exported)";
    case TYPE_LINEAR_DIMENSION: return "linear dimension";
    case TYPE_ANGULAR_DIMENSION: return "angular dimension";
    case TYPE_TEXT_NOT_WRITTEN: return "text (not written)";
    case TYPE_ARROW_LINE: return "arrow line";
    case TYPE_EDGE: return "edge";
    case TYPE_FACE_BY_EDGES: return "face by edges";
    case TYPE_FACE: return "face";
    case TYPE_MESH_HEADER: return "mesh";
    case TYPE_MESH_ROW: return "mesh row";
    case TYPE_RADIAL_DIMENSION: return "radial dimension";
    default: return "type " + std::to_string(type_code);
  }
}

// The drawing must already be loaded into the store. dos is only compared and copied, so a caller
// that won't show it may pass zeros.
DrawingSummary summarize_drawing(DrawingStore& store, const ViewDrawing& drawing, const DosStoreCapacity& dos) {
  DrawingSummary summary;
  summary.path = drawing.path;
  summary.is_3d = drawing.is_3d;
  summary.from_dxf = drawing.from_dxf;
  summary.entities = store.entity_count;
  summary.points = store.point_count;
  summary.texts = store.text_count;
  summary.text_bytes = store.text_bytes_used;
  summary.drawing_scale = store.settings.drawing_scale;
  summary.report = store.report;
  std::array<int64_t, DrawingStore::LAYER_SLOTS> per_layer{};
  // One bit for each field the loop below uses; counting by another field needs its bit added
  // here.
  constexpr uint16_t FIELDS = (1u << entity_field::TYPE_CODE) | (1u << entity_field::LINE_TYPE) |
                              (1u << entity_field::COLOUR) | (1u << entity_field::LAYER);
  // Entities are numbered from 1, so the last one is entity_count itself.
  for (int32_t entity = 1; entity <= store.entity_count; ++entity) {
    EntityRecord record;
    read_entity(store.tables, entity, FIELDS, record);
    ++summary.record_types[record.type_code];
    ++summary.colours[record.colour];
    if (!keeps_style_in_line_type(record.type_code)) ++summary.line_types[record.line_type];
    ++per_layer[record.layer];
  }
  for (int layer = 0; layer < DrawingStore::LAYER_SLOTS; ++layer) {
    // Layers without entities are left out even when they have a name, so the size of
    // summary.layers is the number of layers in use, in ascending order.
    if (per_layer[static_cast<size_t>(layer)] == 0) continue;
    summary.layers.push_back({layer, store.layer_names[static_cast<size_t>(layer)], dxf_layer_name(store, layer),
                              per_layer[static_cast<size_t>(layer)]});
  }
  summary.extents = compute_extents(store);
  summary.dos = dos;
  // All four counts must fit, and a count equal to its capacity still does.
  summary.dos_store_holds = store.entity_count <= dos.entities && store.point_count <= dos.points &&
                            store.text_count <= dos.texts && store.text_bytes_used <= dos.text_bytes;
  return summary;
}

// The path and the layer names come from outside and go through printable_text, so control bytes
// in them cannot act on the terminal. The maps and the layer list are already in ascending order.
std::string summary_text(const DrawingSummary& s) {
  std::string out;
  out += "Drawing:     " + printable_text(s.path) + (s.from_dxf ? " (a DXF file, read as a 2-D drawing)" : "") +
         (s.is_3d ? " (3-D)" : "") + "\n";
  out += "Entities:    " + std::to_string(s.entities) + "\n";
  for (const auto& [type, count] : s.record_types) {
    out += "  " + std::to_string(type) + " " + record_type_name(type) + ": " + std::to_string(count) + "\n";
  }
  out += "Points:      " + std::to_string(s.points) + "\n";
  out += "Texts:       " + std::to_string(s.texts) + " (" + std::to_string(s.text_bytes) + " bytes in the store)\n";
  out += "Layers:      " + std::to_string(s.layers.size()) + "\n";
  for (const LayerSummary& layer : s.layers) {
    out += "  " + std::to_string(layer.number) + " " + printable_text(layer.dxf_name) + ": " +
           std::to_string(layer.entities) + "\n";
  }
  // Each colour brings its own leading space, so this label is one character shorter than those
  // above and the values still line up.
  out += "Colours:    ";
  for (const auto& [colour, count] : s.colours) out += " " + std::to_string(colour) + " (" + std::to_string(count) + ")";
  out += "\nLine types:";
  for (const auto& [line_type, count] : s.line_types) out += " " + line_type_text(line_type) + " (" + std::to_string(count) + ")";
  out += "\n";
  const DrawingExtents& e = s.extents;
  // The Z range is printed for 3-D drawings alone, whereas the JSON form always carries min_z and
  // max_z.
  out += "Extents:     X " + real_text(e.min_x) + " to " + real_text(e.max_x) + ", Y " + real_text(e.min_y) + " to " +
         real_text(e.max_y) + (s.is_3d ? ", Z " + real_text(e.min_z) + " to " + real_text(e.max_z) : "") +
         " (drawing units; the drawing scale is " + real_text(s.drawing_scale) + ")\n";
  out += "DOS store:   " + std::string(s.dos_store_holds ? "holds it" : "does not hold it") + " (" +
         std::to_string(s.dos.entities) + " entities, " + std::to_string(s.dos.points) + " points, " +
         std::to_string(s.dos.texts) + " texts of " + std::to_string(s.dos.text_bytes) + " bytes)\n";
  return out;
}

// Strings take two routes: the path goes through json_path, as the host's bytes, and the layer
// names through json_drawing_text, as code page 437. Swapping them would garble names beyond
// ASCII.
std::string summary_json(const DrawingSummary& s) {
  std::string out = "{";
  out += "\"path\": " + json_path(s.path);
  out += ", \"dimensions\": " + std::string(s.is_3d ? "3" : "2");
  out += ", \"from_dxf\": " + std::string(s.from_dxf ? "true" : "false");
  out += ", \"entities\": " + std::to_string(s.entities);
  // The type has to be given as <int>, because a lambda is not converted to a function pointer
  // while template arguments are being deduced.
  out += ", \"record_types\": " + json_counts<int>(s.record_types, [](int type) { return std::to_string(type); });
  out += ", \"points\": " + std::to_string(s.points);
  out += ", \"texts\": " + std::to_string(s.texts);
  out += ", \"text_bytes\": " + std::to_string(s.text_bytes);
  out += ", \"layers\": [";
  for (size_t i = 0; i < s.layers.size(); ++i) {
    const LayerSummary& layer = s.layers[i];
    // The comma goes before every layer but the first, so an empty list gives a plain [].
    if (i > 0) out += ", ";
    out += "{\"number\": " + std::to_string(layer.number) + ", \"name\": " + json_drawing_text(layer.name) +
           ", \"dxf_name\": " + json_drawing_text(layer.dxf_name) + ", \"entities\": " +
           std::to_string(layer.entities) + "}";
  }
  out += "]";
  out += ", \"colours\": " + json_counts<int>(s.colours, [](int colour) { return std::to_string(colour); });
  out += ", \"line_types\": " + json_counts<int>(s.line_types, [](int type) { return line_type_text(type); });
  const DrawingExtents& e = s.extents;
  out += ", \"extents\": {\"min_x\": " + real_text(e.min_x) + ", \"max_x\": " + real_text(e.max_x) +
         ", \"min_y\": " + real_text(e.min_y) + ", \"max_y\": " + real_text(e.max_y) + ", \"min_z\": " +
         real_text(e.min_z) + ", \"max_z\": " + real_text(e.max_z) + "}";
  out += ", \"drawing_scale\": " + real_text(s.drawing_scale);
  out += ", \"dos_store\": {\"holds\": " + std::string(s.dos_store_holds ? "true" : "false") +
         ", \"entities\": " + std::to_string(s.dos.entities) + ", \"points\": " + std::to_string(s.dos.points) +
         ", \"texts\": " + std::to_string(s.dos.texts) + ", \"text_bytes\": " + std::to_string(s.dos.text_bytes) + "}";
  out += "}\n";
  return out;
}
