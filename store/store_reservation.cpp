/*
 * Finds room for a drawing store's text bytes, entity records and points, partly in expanded
 * memory and the remainder in one conventional allocation. The reservation picks starting
 * capacities, lets the expanded-memory step move tables out and note them in a Placement, then
 * prices what is left and asks for it. A refusal lowers the capacities and repeats the request.
 * Placement and the two capacities carry over from pass to pass, so tables are bound
 * conventionally only after the request has succeeded.
 */
#include "store/store_reservation.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t SMALL_ENTITY_CAPACITY = 3000;
constexpr uint32_t SMALL_POINT_CAPACITY = 10000;
constexpr int32_t LARGE_ENTITY_CAPACITY = 5000;
constexpr uint32_t LARGE_POINT_CAPACITY = 16300;
constexpr int MAX_ENTITY_PAGES = 35;
constexpr int32_t ENTITY_CAPACITY_STEP = 100;
/// The point capacity is lowered only while it is above this.
constexpr uint32_t SMALLEST_SHRUNK_POINT_CAPACITY = 5000;
/// The text start table, 2001 positions of two bytes, is always conventional.
constexpr uint32_t TEXT_START_TABLE_BYTES = 2001 * 2;

// A flag left false means two things later: the table's bytes are counted in the conventional
// request, and the table is bound there once that succeeds.
struct Placement {
  bool points_expanded = false;
  bool text_expanded = false;
  bool entities_expanded = false;
};

// With 10 free pages NEAREST_EVEN turns 2.5 into 2, while UP gives 13 / 4 = 3. The even rule comes
// from nearbyint under the default rounding mode.
int entity_pages(int free_pages, EntityPageRounding rounding) {
  // Halves round to even, as the manager's own arithmetic does.
  const int pages = rounding == EntityPageRounding::NEAREST_EVEN ? static_cast<int>(std::nearbyint(free_pages / 4.0))
                                                                 : (free_pages + 3) / 4;
  // With 200 free pages the quarter is 50, cut to 35, which leaves 165 for the points.
  return std::min(pages, MAX_ENTITY_PAGES);
}

// Each threshold is compared with the pages left by the tables before it, so the order text,
// entities, points matters. A refused table subtracts nothing, and its pages remain on offer to
// the next one.
template <int Dimensions>
int take_expanded_memory(StoreTables<Dimensions>& tables, ExpandedMemory& ems, const StoreReservationRules& rules,
                         Placement& placement, int32_t& entity_capacity, uint32_t& point_capacity) {
  uint16_t frame = 0;
  int free_pages = ems_detect(ems, frame);
  // This leaves before any table or capacity is touched, and its result differs from 0, which
  // means that the manager was asked but gave nothing.
  if (free_pages < rules.first_expanded_pages) return NO_EXPANDED_PAGES;
  int reserved = 0;
  if (free_pages >= rules.text_pages_from && ems_reserve(tables, ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES) >= 0) {
    placement.text_expanded = true;
    reserved += TEXT_BYTE_PAGES;
    free_pages -= TEXT_BYTE_PAGES;
  }
  if (free_pages >= rules.entity_pages_from) {
    const int pages = entity_pages(free_pages, rules.entity_page_rounding);
    if (ems_reserve(tables, ems, StoreTable::ENTITY_RECORDS, pages) >= 0) {
      placement.entities_expanded = true;
      entity_capacity = expanded_entity_capacity(pages);
      reserved += pages;
      free_pages -= pages;
    }
  }
  // The points come last because they take every remaining page; their capacity then follows from
  // the page count and replaces the starting figure.
  if (free_pages > 0 && ems_reserve(tables, ems, StoreTable::POINTS, free_pages) >= 0) {
    placement.points_expanded = true;
    point_capacity = static_cast<uint32_t>(free_pages) * PointTable<Dimensions>::POINTS_PER_PAGE;
    reserved += free_pages;
  }
  return reserved;
}

template <int Dimensions>
uint32_t conventional_bytes(const StoreReservationRules& rules, const Placement& placement, int32_t entity_capacity,
                            uint32_t point_capacity) {
  uint32_t bytes = TEXT_START_TABLE_BYTES + rules.selector_name_buffer_bytes;
  if (!placement.points_expanded) bytes += point_capacity * PointTable<Dimensions>::BYTES_PER_POINT;
  if (!placement.text_expanded) bytes += TEXT_BYTE_POSITIONS;
  // One record more than the capacity is counted: 3000 entities need 3001 records.
  if (!placement.entities_expanded) bytes += static_cast<uint32_t>(entity_capacity + 1) * ENTITY_RECORD_BYTES;
  return bytes;
}
}  // namespace

template <int Dimensions>
StoreReservation reserve_store_tables(StoreTables<Dimensions>& tables, ExpandedMemory& ems,
                                      ConventionalMemory& memory, const StoreReservationRules& rules,
                                      bool& expanded_memory_taken, int32_t& entity_capacity,
                                      uint32_t& point_capacity) {
  const bool small = memory.largest_free_block() < rules.small_memory_bytes;
  entity_capacity = small ? SMALL_ENTITY_CAPACITY : LARGE_ENTITY_CAPACITY;
  point_capacity = small ? SMALL_POINT_CAPACITY : LARGE_POINT_CAPACITY;
  StoreReservation reservation;
  Placement placement;
  for (;;) {
    // Once set, the flag keeps later passes from reserving the same tables twice. If the caller
    // passes it set, all three tables go to conventional memory.
    if (!expanded_memory_taken) {
      reservation.expanded_pages = take_expanded_memory(tables, ems, rules, placement, entity_capacity, point_capacity);
      expanded_memory_taken = reservation.expanded_pages != NO_EXPANDED_PAGES;
    }
    if (memory.allocate(conventional_bytes<Dimensions>(rules, placement, entity_capacity, point_capacity))) {
      if (!placement.points_expanded) bind_conventional_points(tables, point_capacity);
      if (!placement.text_expanded) bind_conventional_text(tables);
      if (!placement.entities_expanded) bind_conventional_entities(tables, entity_capacity);
      reservation.fits = true;
      return reservation;
    }
    // Expanded memory already taken stays taken while the rest shrinks.
    if (placement.entities_expanded || entity_capacity < rules.shrinking_entity_capacity) break;
    // The limit is tested before the step, so the last size tried can lie below it: with a limit
    // of 1000, 1000 still becomes 900, and only then does the loop give up.
    entity_capacity -= ENTITY_CAPACITY_STEP;
    // With a step of 300, 5100 points become 4800 and then stay there while the entities go on
    // shrinking.
    if (!placement.points_expanded && point_capacity > SMALLEST_SHRUNK_POINT_CAPACITY) {
      point_capacity -= rules.point_capacity_step;
    }
  }
  ems_release_all(tables);
  return reservation;
}

// The template's body is in this source file, so other sources can link only to the dimensions
// instantiated here.
template StoreReservation reserve_store_tables<2>(StoreTables<2>&, ExpandedMemory&, ConventionalMemory&,
                                                   const StoreReservationRules&, bool&, int32_t&, uint32_t&);
template StoreReservation reserve_store_tables<3>(StoreTables<3>&, ExpandedMemory&, ConventionalMemory&,
                                                   const StoreReservationRules&, bool&, int32_t&, uint32_t&);
