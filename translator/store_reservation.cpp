/*
 * Turns the outcome of the shared table reservation into screen messages and a store ready for
 * use. reserve_drawing_store has reserve_store_tables fill in the tables and capacities by the
 * figures held here, and clears the store only once everything fits. release_drawing_store later
 * gives back the expanded part through the same tables.
 */
#include "translator/store_reservation.h"

#include <string>

#include "console/screen.h"
#include "store/store_reservation.h"

namespace {
/// Where dxftrans's reservation differs from plotopt's: it takes expanded
/// memory from 10 pages, with three-dimensional points, and its selector
/// buffer is 7220 bytes.
constexpr StoreReservationRules DXFTRANS_RESERVATION{
    .small_memory_bytes = 15600u * 16u,  // 15600 paragraphs
    .first_expanded_pages = 10,
    .text_pages_from = 12,
    .entity_pages_from = 18,
    .entity_page_rounding = EntityPageRounding::NEAREST_EVEN,
    .shrinking_entity_capacity = 501,
    .point_capacity_step = 400,
    .selector_name_buffer_bytes = SELECTOR_NAME_BUFFER_BYTES,
};
}  // namespace

bool reserve_drawing_store(Translator& t) {
  Console& console = t.console;
  DrawingStore& store = t.store;
  const StoreReservation reservation =
      reserve_store_tables(store.tables, console.machine.ems, console.machine.conventional, DXFTRANS_RESERVATION,
                           t.expanded_memory_taken, store.entity_capacity, store.point_capacity);
  // Written before the fit is tested, so a start can report expanded memory and still fail. A page
  // is 16K: 10 pages read as 160K.
  if (reservation.expanded_pages != NO_EXPANDED_PAGES) {
    scr_newline(console);
    scr_newline(console);
    scr_tab(console, 3);
    scr_write(console, std::to_string(reservation.expanded_pages * 16) + "K expanded memory has been allocated.", 0,
              console.ATTR_DIM);
  }
  if (!reservation.fits) {
    scr_newline(console);
    scr_write(console, "Not enough memory is available.", 0, console.ATTR_NORMAL);
    return false;
  }
  t.is_3d = false;
  clear_drawing_store(store);
  return true;
}

void release_drawing_store(Translator& t) { ems_release_all(t.store.tables); }
