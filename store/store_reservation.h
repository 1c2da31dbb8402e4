#pragma once
// Start-up's reservation of a drawing store, as dxftrans and plotopt make
// it: expanded memory for the text bytes, the entity records and the points
// when the manager has enough free pages, conventional memory for whatever
// is not there, and the conventional capacities lowered step by step until
// the tables fit. The two programs differ only in the figures of their
// StoreReservationRules (and in the size of a point, which their point
// tables give); each writes its own messages from the result.

#include <cstdint>

#include "store/expanded_tables.h"
#include "platform/conventional_memory.h"

/// How the entity pages follow from the pages still free: a quarter of them,
/// rounded to the nearest (halves to even) or up.
enum class EntityPageRounding { NEAREST_EVEN, UP };

struct StoreReservationRules {
  /// Below a largest free block of this many bytes the store starts small
  /// (3000 entities, 10000 points) instead of large (5000, 16300).
  uint32_t small_memory_bytes = 0;
  /// Expanded memory is taken from this many free pages on.
  int first_expanded_pages = 0;
  /// The text bytes go to expanded memory from this many free pages on.
  int text_pages_from = 0;
  /// The entity records go to expanded memory when this many pages are
  /// still free after the text bytes.
  int entity_pages_from = 0;
  EntityPageRounding entity_page_rounding = EntityPageRounding::NEAREST_EVEN;
  /// The conventional entity capacity is lowered by 100 while it is at
  /// least this; below it the reservation gives up.
  int32_t shrinking_entity_capacity = 0;
  /// The conventional point capacity is lowered by this while above 5000.
  uint32_t point_capacity_step = 0;
  /// The file selector's name buffer, taken from conventional memory too.
  uint32_t selector_name_buffer_bytes = 0;
};

struct StoreReservation {
  /// Every table is bound and the capacities are set.
  bool fits = false;
  /// Pages this call took from expanded memory (also 0 when the manager
  /// refused every table), or NO_EXPANDED_PAGES when it took none.
  int expanded_pages = -1;
};
constexpr int NO_EXPANDED_PAGES = -1;

/// Reserves and binds the three tables and sets the capacities. Expanded
/// memory is taken only while expanded_memory_taken is clear, and sets it.
/// A table the manager refuses after reporting enough free pages stays in
/// conventional memory. When even the smallest store does not fit, every
/// expanded-memory page is released and fits is false.
template <int Dimensions>
StoreReservation reserve_store_tables(StoreTables<Dimensions>& tables, ExpandedMemory& ems,
                                      ConventionalMemory& memory, const StoreReservationRules& rules,
                                      bool& expanded_memory_taken, int32_t& entity_capacity,
                                      uint32_t& point_capacity);
