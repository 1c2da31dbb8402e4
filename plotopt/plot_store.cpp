#include "plotopt/plot_store.h"

#include <algorithm>

#include "console/messages.h"
#include "console/status.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"
#include "format/record_types.h"
#include "format/text_store.h"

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
  if (store.entity_count >= store.entity_capacity ||
      static_cast<uint64_t>(store.point_count) + static_cast<uint64_t>(count) > store.point_capacity) {
    tell_store_full(store, console);
    return STATUS_FAILED;
  }
  const int32_t number = store.entity_count + 1;
  EntityRecord record;
  record.type_code = static_cast<uint8_t>(entity.type_code);
  record.point_count = static_cast<uint8_t>(count);
  record.line_type = static_cast<int8_t>(static_cast<uint8_t>(entity.line_type));
  record.attribute_1 = entity.attribute_1;
  record.attribute_2 = entity.attribute_2;
  record.colour = static_cast<uint8_t>(entity.colour);
  record.first_point_index = store.point_count;
  record.text_index = static_cast<uint16_t>(store.text_count);
  record.layer = static_cast<uint8_t>(store.current_layer);
  write_entity(store.tables, number, ENTITY_ALL_FIELDS, record);
  store.entity_count = number;
  for (int i = 1; i <= count; ++i) {
    float x = entity.x[i], y = entity.y[i];
    keep_storable_coordinate(x, store.report[model_message::COORDINATES_ZEROED]);
    keep_storable_coordinate(y, store.report[model_message::COORDINATES_ZEROED]);
    write_point(store.tables.points, store.point_count, x, y);
    ++store.point_count;
  }

  if (!is_text_record(entity.type_code)) return STATUS_OK;
  if (put_stored_text(store.tables, store.text_start, store.text_bytes_used, text_room(store), entity.text,
                      store.text_count) == STATUS_OK) {
    ++store.text_count;
    return STATUS_OK;
  }
  tell_too_much_text(store, console);
  return STATUS_FAILED;
}

std::string load_plot_text(PlotStore& store, int32_t index) {
  return get_stored_text(store.tables, store.text_start, store.text_count, index);
}

void bind_plot_store_to_host(PlotStore& store, int32_t entity_capacity, uint32_t point_capacity,
                             int32_t text_capacity, int32_t text_byte_capacity) {
  bind_conventional_entities(store.tables, entity_capacity);
  bind_conventional_points(store.tables, point_capacity);
  TextBytes& text = store.tables.text;
  text = TextBytes{};
  text.memory = TableMemory::CONVENTIONAL;
  text.positions = text_byte_capacity + 1;
  text.bytes.assign(static_cast<size_t>(text.positions), 0);
  store.entity_capacity = entity_capacity;
  store.point_capacity = point_capacity;
  store.text_capacity = text_capacity;
  store.text_byte_capacity = text_byte_capacity;
  store.text_start.assign(static_cast<size_t>(text_capacity) + 1, 0);
}
