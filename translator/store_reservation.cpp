#include "translator/store_reservation.h"

#include <cmath>
#include <string>

#include "console/screen.h"

namespace {
constexpr uint32_t SMALL_MEMORY_BYTES = 15600u * 16u;  // 15600 paragraphs
constexpr int MIN_EXPANDED_PAGES = 10;
constexpr int MAX_ENTITY_PAGES = 35;
constexpr int32_t MIN_ENTITY_CAPACITY = 500;
constexpr uint32_t MIN_POINT_CAPACITY = 5000;

struct Placement {
  bool points_expanded = false;
  bool text_expanded = false;
  bool entities_expanded = false;
};

void take_expanded_memory(Translator& t, Placement& placement) {
  Console& console = t.console;
  DrawingStore& store = t.store;
  ExpandedMemory& ems = console.machine.ems;
  uint16_t frame = 0;
  int free_pages = ems_detect(ems, frame);
  if (free_pages < MIN_EXPANDED_PAGES) return;
  t.expanded_memory_taken = true;
  int reserved = 0;
  if (free_pages >= 12 && ems_reserve(store.tables, ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES) >= 0) {
    placement.text_expanded = true;
    reserved += TEXT_BYTE_PAGES;
    free_pages -= TEXT_BYTE_PAGES;
  }
  if (free_pages >= 18) {
    // Halves round to even, as the manager's own arithmetic does.
    const int pages = std::min(static_cast<int>(std::nearbyint(free_pages / 4.0)), MAX_ENTITY_PAGES);
    if (ems_reserve(store.tables, ems, StoreTable::ENTITY_RECORDS, pages) >= 0) {
      placement.entities_expanded = true;
      store.entity_capacity = expanded_entity_capacity(pages);
      reserved += pages;
      free_pages -= pages;
    }
  }
  if (free_pages > 0 && ems_reserve(store.tables, ems, StoreTable::POINTS, free_pages) >= 0) {
    placement.points_expanded = true;
    store.point_capacity = expanded_point_capacity(free_pages);
    reserved += free_pages;
  }
  scr_newline(console);
  scr_newline(console);
  scr_tab(console, 3);
  scr_write(console, std::to_string(reserved * 16) + "K expanded memory has been allocated.", 0, console.ATTR_DIM);
}

uint32_t conventional_bytes(const DrawingStore& store, const Placement& placement) {
  uint32_t bytes = (DrawingStore::TEXT_CAPACITY + 1) * 2 + SELECTOR_NAME_BUFFER_BYTES;
  if (!placement.points_expanded) bytes += store.point_capacity * 12u;
  if (!placement.text_expanded) bytes += TEXT_BYTE_POSITIONS;
  if (!placement.entities_expanded) bytes += static_cast<uint32_t>(store.entity_capacity + 1) * ENTITY_RECORD_BYTES;
  return bytes;
}
}  // namespace

bool reserve_drawing_store(Translator& t) {
  DrawingStore& store = t.store;
  ConventionalMemory& memory = t.console.machine.conventional;
  if (memory.largest_free_block() < SMALL_MEMORY_BYTES) {
    store.entity_capacity = 3000;
    store.point_capacity = 10000;
  } else {
    store.entity_capacity = 5000;
    store.point_capacity = 16300;
  }
  Placement placement;
  for (;;) {
    if (!t.expanded_memory_taken) take_expanded_memory(t, placement);
    const uint32_t bytes = conventional_bytes(store, placement);
    if (memory.allocate(bytes)) {
      if (!placement.points_expanded) bind_conventional_points(store.tables, store.point_capacity);
      if (!placement.text_expanded) bind_conventional_text(store.tables);
      if (!placement.entities_expanded) bind_conventional_entities(store.tables, store.entity_capacity);
      t.is_3d = false;
      clear_drawing_store(store);
      return true;
    }
    if (placement.entities_expanded || store.entity_capacity <= MIN_ENTITY_CAPACITY) break;
    store.entity_capacity -= 100;
    if (!placement.points_expanded && store.point_capacity > MIN_POINT_CAPACITY) store.point_capacity -= 400;
  }
  scr_newline(t.console);
  scr_write(t.console, "Not enough memory is available.", 0, t.console.ATTR_NORMAL);
  ems_release_all(store.tables);
  return false;
}

void release_drawing_store(Translator& t) { ems_release_all(t.store.tables); }
