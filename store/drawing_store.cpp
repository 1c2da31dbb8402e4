#include "store/drawing_store.h"

#include "format/record_types.h"
#include "store/text_store.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "console/messages.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"

namespace {
/// Corners closer than this in all three coordinates are one corner.
constexpr float FACE_TOLERANCE = 0.0001f;
constexpr int FACE_MINIMUM_POINTS = 4;  // three corners and the closing copy
constexpr int MAX_FIELD_COUNT = 255;    // the count field has 8 bits

bool differs(const Entity& e, int a, int b) {
  return std::fabs(e.x[a] - e.x[b]) > FACE_TOLERANCE || std::fabs(e.y[a] - e.y[b]) > FACE_TOLERANCE ||
         std::fabs(e.z[a] - e.z[b]) > FACE_TOLERANCE;
}

void copy_point(Entity& e, int to, int from) {
  e.x[to] = e.x[from];
  e.y[to] = e.y[from];
  e.z[to] = e.z[from];
}

/// Drops repeated corners and closes the polygon with an exact copy of its
/// first point; false when fewer than three distinct corners remain.
bool clean_face(Entity& face) {
  if (face.count < 1) return false;
  int kept = 1;
  for (int i = 2; i <= face.count; ++i) {
    if (differs(face, i, kept)) copy_point(face, ++kept, i);
  }
  if (differs(face, kept, 1)) ++kept;
  copy_point(face, kept, 1);
  face.count = kept;
  return face.count >= FACE_MINIMUM_POINTS;
}

// A full store refuses every entity or text after the first too: the
// message waits for a key once per drawing, and the count tells the rest.
void tell_out_of_memory(DrawingStore& store, MessageSink& messages) {
  ++store.report[model_message::ENTITY_REFUSED];
  if (store.show_messages && store.report[model_message::ENTITY_REFUSED] == 1) {
    messages.tell({model_message::ENTITY_REFUSED});
  }
}

void tell_too_much_text(DrawingStore& store, MessageSink& messages) {
  ++store.report[model_message::TEXT_NOT_STORED];
  if (store.show_messages && store.report[model_message::TEXT_NOT_STORED] == 1) {
    messages.tell({model_message::TEXT_NOT_STORED});
  }
}

/// A mesh row was refused: the rows stored before it and their header go
/// too. A complete mesh before it, and rows with no header, stay.
void remove_partial_mesh(DrawingStore& store) {
  int32_t rows = 0;
  for (int32_t k = store.entity_count; k >= 1; --k, ++rows) {
    const uint32_t type = read_entity_field(store.tables, k, entity_field::TYPE_CODE);
    if (type == TYPE_MESH_ROW) continue;
    if (type == TYPE_MESH_HEADER &&
        rows < static_cast<int32_t>(read_entity_field(store.tables, k, entity_field::POINT_COUNT))) {
      store.point_count = read_entity_field(store.tables, k, entity_field::FIRST_POINT_INDEX);
      store.entity_count = k - 1;
      ++store.report[model_message::MESHES_REMOVED];
    }
    return;
  }
}

/// A store that grows numbers its texts with 32 bits.
constexpr int32_t MOST_TEXTS = std::numeric_limits<int32_t>::max() - 1;
constexpr int32_t FIRST_GROWING_ENTITIES = 5000;
constexpr uint32_t FIRST_GROWING_POINTS = 16300;

/// An eighth larger, and at least as large as needed: the tables take room
/// ahead when they move (resize_table_array), so small steps copy nothing
/// and leave little unused.
template <typename Size>
Size grown(Size capacity, uint64_t needed, uint64_t most) {
  const uint64_t step = std::max<uint64_t>(static_cast<uint64_t>(capacity) / 8, 1);
  return static_cast<Size>(std::min<uint64_t>(std::max<uint64_t>(capacity + step, needed), most));
}

/// A store that grows makes room for the entity: false when it cannot.
bool grow_for(DrawingStore& store, int count) {
  if (!store.grows) return false;
  const uint64_t entities = static_cast<uint64_t>(store.entity_count) + static_cast<uint64_t>(count) + 1;
  const uint64_t points = static_cast<uint64_t>(store.point_count) + 2 * static_cast<uint64_t>(count);
  constexpr uint64_t most = std::numeric_limits<int32_t>::max() - 1;
  if (entities > most || points > most) return false;
  if (entities > static_cast<uint64_t>(store.entity_capacity)) {
    store.entity_capacity = grown(store.entity_capacity, entities, most);
    grow_conventional_entities(store.tables, store.entity_capacity);
  }
  if (points > store.point_capacity) {
    store.point_capacity = grown(store.point_capacity, points, most);
    grow_conventional_points(store.tables, store.point_capacity);
  }
  return true;
}

/// A store that grows makes room for one more text of that length.
void grow_text_for(DrawingStore& store, size_t length) {
  if (!store.grows) return;
  if (store.text_count + 1 >= store.text_capacity && store.text_capacity < MOST_TEXTS) {
    store.text_capacity = grown(store.text_capacity, static_cast<uint64_t>(store.text_count) + 2, MOST_TEXTS);
    resize_table_array(store.text_start, static_cast<size_t>(store.text_capacity) + 1);
  }
  const uint64_t bytes = static_cast<uint64_t>(store.text_bytes_used) + std::min(length, MAX_TEXT) + 2;
  if (bytes >= static_cast<uint64_t>(store.text_byte_capacity)) {
    store.text_byte_capacity = grown(store.text_byte_capacity, bytes, std::numeric_limits<int32_t>::max() - 1);
    grow_conventional_text(store.tables, store.text_byte_capacity + 1);
  }
}

/// A store that grows holds the entity and its points within the bound of its work.
bool within_work_bound(const DrawingStore& store, int type_code, int count) {
  if (!store.grows) return true;
  const uint64_t points = type_code == TYPE_MESH_HEADER ? 0 : static_cast<uint64_t>(count);
  return static_cast<uint64_t>(store.entity_count) + 1 <= static_cast<uint64_t>(store.most_entities) &&
         static_cast<uint64_t>(store.point_count) + points <= store.most_points;
}

bool has_room(const DrawingStore& store, int type_code, int count) {
  const auto points = static_cast<uint64_t>(count);
  if (type_code == TYPE_MESH_HEADER) {
    return store.entity_count + count < store.entity_capacity && store.point_count + points <= store.point_capacity;
  }
  // Twice the count, not once: the test is deliberately this strict.
  return store.entity_count < store.entity_capacity && store.point_count + 2 * points <= store.point_capacity;
}
}  // namespace

bool carries_text(int type_code) { return is_text_record(type_code); }

void clear_drawing_store(DrawingStore& store) {
  store.entity_count = 0;
  store.point_count = 0;
  store.text_count = 0;
  store.text_bytes_used = 0;
  for (std::string& name : store.layer_names) name.clear();
  store.report = MessageCounts{};
}

void reset_drawing_settings(DrawingStore& store) {
  store.settings = DrawingSettings{};
  store.header = DrawingHeader{};
  store.current_layer = 1;
  store.kept_style = KeptStyle{};
}

Entity entity_in_kept_style(const DrawingStore& store) {
  Entity entity;
  entity.colour = store.kept_style.colour;
  entity.attribute_2 = store.kept_style.attribute_2;
  return entity;
}

void keep_style_of(DrawingStore& store, const Entity& entity) {
  store.kept_style = {entity.colour, entity.attribute_2};
}

int16_t store_entity(DrawingStore& store, const Entity& given, MessageSink& messages) {
  const bool mesh_header = given.type_code == TYPE_MESH_HEADER;
  // More points than an entity holds would be read past its end; a face
  // needs room for its closing copy.
  const int most = mesh_header ? MAX_FIELD_COUNT
                   : given.type_code == TYPE_FACE ? Entity::MAX_POINTS
                                                  : Entity::POINT_ROOM;
  int count = std::clamp(given.count, 0, most);
  // Only a face is changed before it is stored; it is cleaned in a copy.
  std::optional<Entity> face;
  if (given.type_code == TYPE_FACE) {
    face = given;
    face->count = count;
    if (!clean_face(*face)) {
      ++store.report[model_message::FACES_DROPPED];
      return STORE_FACE_DROPPED;
    }
    count = face->count;
  }
  const Entity& entity = face ? *face : given;
  if (!within_work_bound(store, entity.type_code, count) ||
      (!has_room(store, entity.type_code, count) && !grow_for(store, count))) {
    tell_out_of_memory(store, messages);
    if (entity.type_code == TYPE_MESH_ROW) remove_partial_mesh(store);
    return STATUS_FAILED;
  }

  const int32_t number = store.entity_count + 1;
  const EntityRecord record =
      pack_entity_record(entity.type_code, count, entity.line_type, entity.attribute_1, entity.attribute_2,
                         entity.colour, store.point_count, store.text_count, store.current_layer);
  write_entity(store.tables, number, ENTITY_ALL_FIELDS, record);
  store.entity_count = number;

  if (!mesh_header) {
    for (int i = 1; i <= count; ++i) {
      std::array<float, 3> point{entity.x[i], entity.y[i], entity.z[i]};
      for (float& value : point) keep_storable_coordinate(value, store.report[model_message::COORDINATES_ZEROED]);
      write_point(store.tables.points, store.point_count, point[0], point[1], point[2]);
      ++store.point_count;
    }
  }

  if (!carries_text(entity.type_code)) return STATUS_OK;
  if (store_text(store, entity.text, store.text_count) == STATUS_OK) {
    ++store.text_count;
    return STATUS_OK;
  }
  // An empty text in its place keeps the entity's text index its own, so a
  // later text that fits is not shown for this entity too.
  if (store_text(store, "", store.text_count) == STATUS_OK) ++store.text_count;
  tell_too_much_text(store, messages);
  return STATUS_FAILED;
}

void load_entity(DrawingStore& store, int32_t entity, Entity& current) {
  EntityRecord record;
  read_entity(store.tables, entity, ENTITY_ALL_FIELDS, record);
  current.type_code = record.type_code;
  current.count = record.point_count;
  current.line_type = record.line_type;
  current.attribute_1 = record.attribute_1;
  current.attribute_2 = record.attribute_2;
  current.colour = record.colour;
  current.first_point_index = record.first_point_index;
  current.text_index = record.text_index;
  current.layer = record.layer;

  if (record.type_code == TYPE_MESH_HEADER) {
    current.first_mesh_row = entity + 1;
    current.last_mesh_row = entity + record.point_count;
    return;
  }
  current.count = std::min(current.count, Entity::POINT_ROOM);
  for (int i = 1; i <= current.count; ++i) {
    read_point(store.tables.points, record.first_point_index + static_cast<uint32_t>(i - 1), current.x[i],
               current.y[i], current.z[i]);
  }
  if (carries_text(record.type_code)) current.text = load_text(store, record.text_index);
}

int16_t store_text(DrawingStore& store, std::string_view text, int32_t index) {
  grow_text_for(store, text.size());
  const TextStoreRoom room{store.text_capacity, store.text_byte_capacity};
  return put_stored_text(store.tables, store.text_start, store.text_bytes_used, room, text, index);
}

std::string load_text(DrawingStore& store, int32_t index) {
  return get_stored_text(store.tables, store.text_start, store.text_count, index);
}

void make_drawing_store_grow(DrawingStore& store) {
  bind_conventional_entities(store.tables, FIRST_GROWING_ENTITIES);
  bind_conventional_points(store.tables, FIRST_GROWING_POINTS);
  bind_conventional_text(store.tables);
  store.entity_capacity = FIRST_GROWING_ENTITIES;
  store.point_capacity = FIRST_GROWING_POINTS;
  store.text_capacity = DrawingStore::TEXT_CAPACITY;
  store.text_byte_capacity = DrawingStore::TEXT_BYTE_CAPACITY;
  store.text_start.assign(static_cast<size_t>(store.text_capacity) + 1, 0);
  store.grows = true;
}
