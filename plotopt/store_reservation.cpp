#include "plotopt/store_reservation.h"

#include <string>

#include "console/screen.h"

namespace {
constexpr uint32_t SMALL_MEMORY_BYTES = 15850u * 16u;  // 15850 paragraphs
constexpr int MIN_EXPANDED_PAGES = 16;
constexpr int TEXT_PAGES_FROM = 18;
constexpr int ENTITY_PAGES_FROM = 32;
constexpr int MAX_ENTITY_PAGES = 35;
constexpr int32_t MIN_ENTITY_CAPACITY = 1000;
constexpr uint32_t MIN_POINT_CAPACITY = 5000;
constexpr uint32_t BYTES_PER_POINT = 8;
constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;

struct Placement {
  bool points_expanded = false;
  bool text_expanded = false;
  bool entities_expanded = false;
};

void take_expanded_memory(Optimizer& o, Placement& placement) {
  Console& console = o.console;
  PlotStore& store = o.store;
  ExpandedMemory& ems = console.machine.ems;
  uint16_t frame = 0;
  int free_pages = ems_detect(ems, frame);
  if (free_pages < MIN_EXPANDED_PAGES) return;
  o.expanded_memory_taken = true;
  int reserved = 0;
  // A reservation the manager refuses leaves that table in conventional memory.
  if (free_pages >= TEXT_PAGES_FROM && ems_reserve(store.tables, ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES) >= 0) {
    placement.text_expanded = true;
    reserved += TEXT_BYTE_PAGES;
    free_pages -= TEXT_BYTE_PAGES;
  }
  if (free_pages >= ENTITY_PAGES_FROM) {
    const int pages = std::min((free_pages + 3) / 4, MAX_ENTITY_PAGES);
    if (ems_reserve(store.tables, ems, StoreTable::ENTITY_RECORDS, pages) >= 0) {
      placement.entities_expanded = true;
      // Record slot 0 holds no entity.
      store.entity_capacity = expanded_entity_capacity(pages);
      reserved += pages;
      free_pages -= pages;
    }
  }
  if (free_pages > 0 && ems_reserve(store.tables, ems, StoreTable::POINTS, free_pages) >= 0) {
    placement.points_expanded = true;
    store.point_capacity = static_cast<uint32_t>(free_pages) * PlotPointTable::POINTS_PER_PAGE;
    reserved += free_pages;
  }
  scr_newline(console);
  scr_newline(console);
  scr_tab(console, 3);
  scr_write(console, std::to_string(reserved * 16) + "K expanded memory has been allocated.", 0, console.ATTR_DIM);
}

uint32_t conventional_bytes(const PlotStore& store, const Placement& placement) {
  uint32_t bytes = (PlotStore::TEXT_CAPACITY + 1) * 2 + PLOT_SELECTOR_NAME_BUFFER_BYTES;
  if (!placement.points_expanded) bytes += store.point_capacity * BYTES_PER_POINT;
  if (!placement.text_expanded) bytes += TEXT_BYTE_POSITIONS;
  if (!placement.entities_expanded) bytes += static_cast<uint32_t>(store.entity_capacity + 1) * ENTITY_RECORD_BYTES;
  return bytes;
}
}  // namespace

bool reserve_plot_store(Optimizer& o) {
  PlotStore& store = o.store;
  ConventionalMemory& memory = o.console.machine.conventional;
  if (memory.largest_free_block() < SMALL_MEMORY_BYTES) {
    store.entity_capacity = 3000;
    store.point_capacity = 10000;
  } else {
    store.entity_capacity = 5000;
    store.point_capacity = 16300;
  }
  Placement placement;
  for (;;) {
    if (!o.expanded_memory_taken) take_expanded_memory(o, placement);
    if (memory.allocate(conventional_bytes(store, placement))) {
      if (!placement.points_expanded) bind_conventional_points(store.tables, store.point_capacity);
      if (!placement.text_expanded) bind_conventional_text(store.tables);
      if (!placement.entities_expanded) bind_conventional_entities(store.tables, store.entity_capacity);
      clear_plot_store(store);
      return true;
    }
    if (placement.entities_expanded || store.entity_capacity < MIN_ENTITY_CAPACITY) break;
    store.entity_capacity -= 100;
    if (!placement.points_expanded && store.point_capacity > MIN_POINT_CAPACITY) store.point_capacity -= 300;
  }
  scr_tab(o.console, 3);
  scr_write(o.console, "Not enough memory is available.", 0, PLAIN_ATTRIBUTE);
  scr_newline(o.console);
  ems_release_all(store.tables);
  return false;
}

void release_plot_store(Optimizer& o) { ems_release_all(o.store.tables); }
