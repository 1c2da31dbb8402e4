/*
 * Keeps a drawing as tables that refer to each other by index: an entity record holds the index of
 * its first point and of its text, and both kinds are appended in the order the entities arrive.
 * store_plot_entity is the way in; it works against fixed capacities, or enlarges the tables
 * through grow_for when the store grows. A growing store is set up by make_plot_store_grow before
 * reading and cut to size by fit_plot_store_to_contents afterwards. Array sizes and the capacity
 * fields have to change together, since the room checks look at the fields alone.
 */
#include "plotopt/plot_store.h"

#include <algorithm>
#include <limits>

#include "console/messages.h"
#include "console/status.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"
#include "format/record_types.h"
#include "store/text_store.h"

namespace {
void tell_store_full(PlotStore& store, Console& console) {
  ++store.report[model_message::ENTITY_REFUSED];
  if (store.show_messages) tell_user(console, {model_message::ENTITY_REFUSED});
}

void tell_too_much_text(PlotStore& store, Console& console) {
  ++store.report[model_message::TEXT_NOT_STORED];
  if (store.show_messages) tell_user(console, {model_message::TEXT_NOT_STORED});
}

TextStoreRoom text_room(const PlotStore& store) { return {store.text_capacity, store.text_byte_capacity}; }

/// The 16-bit text index of an entity record numbers at most this many texts.
constexpr int32_t MOST_TEXTS = 65535;
// One below the 32-bit maximum, so that the "+ 1" added to a capacity or an entity count for the
// array size still fits int32_t.
constexpr uint64_t MOST_TABLE_ENTRIES = std::numeric_limits<int32_t>::max() - 1;
constexpr int32_t FIRST_GROWING_ENTITIES = 5000;
constexpr uint32_t FIRST_GROWING_POINTS = 16300;

/// Twice as large, and at least as large as needed.
template <typename Size>
Size grown(Size capacity, uint64_t needed, uint64_t most) {
  // Worked out in 64 bits so that doubling cannot overflow. 5000 entities with 5001 needed become
  // 10000; a text capacity of 64000 would become 128000 and is held at 65535.
  return static_cast<Size>(std::min<uint64_t>(std::max<uint64_t>(2 * static_cast<uint64_t>(capacity), needed), most));
}

/// A store that grows makes room for one more entity of `count` points
/// and its text: false when it cannot.
bool grow_for(PlotStore& store, int count, const std::string& text) {
  if (!store.grows) return false;
  const uint64_t entities = static_cast<uint64_t>(store.entity_count) + 1;
  const uint64_t points = static_cast<uint64_t>(store.point_count) + static_cast<uint64_t>(count);
  // Tested before any table is touched, so a refusal here leaves the store as it was.
  if (entities > MOST_TABLE_ENTRIES || points > MOST_TABLE_ENTRIES) return false;
  if (entities > static_cast<uint64_t>(store.entity_capacity)) {
    store.entity_capacity = grown(store.entity_capacity, entities, MOST_TABLE_ENTRIES);
    grow_conventional_entities(store.tables, store.entity_capacity);
  }
  if (points > store.point_capacity) {
    store.point_capacity = grown(store.point_capacity, points, MOST_TABLE_ENTRIES);
    grow_conventional_points(store.tables, store.point_capacity);
  }
  // Grows one text early: at capacity 2000 the text that follows 1999 stored ones already raises
  // it to 4000. At 65535 it stays, and put_stored_text decides.
  if (store.text_count + 1 >= store.text_capacity && store.text_capacity < MOST_TEXTS) {
    store.text_capacity = grown(store.text_capacity, static_cast<uint64_t>(store.text_count) + 2, MOST_TEXTS);
    store.text_start.resize(static_cast<size_t>(store.text_capacity) + 1, 0);
  }
  // With 19900 bytes used, a text of 100 needs 20002, so a capacity of 20000 is doubled to 40000.
  const uint64_t bytes = static_cast<uint64_t>(store.text_bytes_used) + std::min(text.size(), MAX_TEXT) + 2;
  if (bytes >= static_cast<uint64_t>(store.text_byte_capacity) && bytes < MOST_TABLE_ENTRIES) {
    store.text_byte_capacity = grown(store.text_byte_capacity, bytes, MOST_TABLE_ENTRIES);
    grow_conventional_text(store.tables, store.text_byte_capacity + 1);
  }
  return true;
}

// Shrinking a vector with resize alone keeps its memory; shrink_to_fit asks for the surplus to be
// released.
template <typename Table>
void fit(Table& table, size_t size) {
  table.resize(size);
  table.shrink_to_fit();
}
}  // namespace

void clear_plot_store(PlotStore& store) {
  store.entity_count = 0;
  store.point_count = 0;
  store.text_count = 0;
  store.text_bytes_used = 0;
  for (std::string& name : store.layer_names) name.clear();
  store.report = MessageCounts{};
  store.cancelled = false;
}

int16_t store_plot_entity(PlotStore& store, Console& console, const PlotEntity& entity) {
  const int count = std::clamp(entity.count, 0, PlotEntity::MAX_POINTS);
  // Takes the store by reference, so the second call sees the capacities after growing. The sum is
  // 64 bits wide because a 32-bit one could wrap and seem to fit.
  const auto has_room = [&store, count] {
    return store.entity_count < store.entity_capacity &&
           static_cast<uint64_t>(store.point_count) + static_cast<uint64_t>(count) <= store.point_capacity;
  };
  // has_room knows nothing of text space, so a text record tries to grow each time. The result is
  // not needed: has_room and put_stored_text decide afterwards.
  if (is_text_record(entity.type_code) || !has_room()) grow_for(store, count, entity.text);
  if (!has_room()) {
    tell_store_full(store, console);
    return STATUS_FAILED;
  }
  const int32_t number = store.entity_count + 1;
  // Packed before the counts advance, so they are the indexes of this entity's first point and
  // text: after one entity of 200 points the next starts at point 200.
  const EntityRecord record = pack_entity_record(entity.type_code, count, entity.line_type, entity.attribute_1,
                                                 entity.attribute_2, entity.colour, store.point_count,
                                                 store.text_count, store.current_layer);
  write_entity(store.tables, number, ENTITY_ALL_FIELDS, record);
  store.entity_count = number;
  for (int i = 1; i <= count; ++i) {
    // Copies, because the check below may change a coordinate and the entity is const. The
    // entity's points count from 1, the store's from 0.
    float x = entity.x[i], y = entity.y[i];
    keep_storable_coordinate(x, store.report[model_message::COORDINATES_ZEROED]);
    keep_storable_coordinate(y, store.report[model_message::COORDINATES_ZEROED]);
    write_point(store.tables.points, store.point_count, x, y);
    ++store.point_count;
  }

  if (!is_text_record(entity.type_code)) return STATUS_OK;
  if (put_stored_text(store.tables, store.text_start, store.text_bytes_used, text_room(store), entity.text,
                      store.text_count) == STATUS_OK) {
    // Counted only on success, so a refused text leaves the entity with an index equal to
    // text_count, which names no text. A text stored later would take that same index, so the
    // caller has to stop.
    ++store.text_count;
    return STATUS_OK;
  }
  tell_too_much_text(store, console);
  return STATUS_FAILED;
}

std::string load_plot_text(PlotStore& store, int32_t index) {
  return get_stored_text(store.tables, store.text_start, store.text_count, index);
}

// Puts the capacities back to their starting sizes but leaves the counts alone, so it belongs
// before the first entity is stored.
void make_plot_store_grow(PlotStore& store) {
  bind_conventional_entities(store.tables, FIRST_GROWING_ENTITIES);
  bind_conventional_points(store.tables, FIRST_GROWING_POINTS);
  bind_conventional_text(store.tables);
  store.entity_capacity = FIRST_GROWING_ENTITIES;
  store.point_capacity = FIRST_GROWING_POINTS;
  store.text_capacity = PlotStore::TEXT_CAPACITY;
  store.text_byte_capacity = PlotStore::TEXT_BYTE_CAPACITY;
  store.text_start.assign(static_cast<size_t>(store.text_capacity) + 1, 0);
  store.grows = true;
}

void fit_plot_store_to_contents(PlotStore& store) {
  if (!store.grows) return;
  EntityTable& entities = store.tables.entities;
  // Entities are numbered from 1, so slot 0 is an extra one: 3 entities need 4 slots, while the
  // capacity set below is 3.
  const auto slots = static_cast<size_t>(store.entity_count) + 1;
  fit(entities.type_code, slots);
  fit(entities.point_count, slots);
  fit(entities.line_type, slots);
  fit(entities.attribute_1, slots);
  fit(entities.attribute_2, slots);
  fit(entities.colour, slots);
  fit(entities.first_point_index, slots);
  fit(entities.text_index, slots);
  fit(entities.layer, slots);
  entities.slots = static_cast<int32_t>(slots);
  store.entity_capacity = store.entity_count;
  // Points are numbered from 0 and need no extra element.
  for (std::vector<float>& values : store.tables.points.coordinate) fit(values, store.point_count);
  store.tables.points.capacity = store.point_count;
  store.point_capacity = store.point_count;
  const auto positions = static_cast<size_t>(store.text_bytes_used) + 1;
  fit(store.tables.text.bytes, positions);
  store.tables.text.positions = static_cast<int32_t>(positions);
  store.text_byte_capacity = store.text_bytes_used;
}
