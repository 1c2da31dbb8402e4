#include "plotopt/store_reservation.h"

#include <string>

#include "console/screen.h"
#include "store/store_reservation.h"

namespace {
/// Where plotopt's reservation differs from dxftrans's: it takes expanded
/// memory only from 16 pages, gives the entity records a quarter of the
/// pages rounded up from 32 pages on, gives up below 1000 entities, lowers
/// the points by 300 a step, and its selector buffer holds 600 names of 12
/// characters. Its points have two coordinates: 8 bytes, 2048 on a page.
constexpr StoreReservationRules PLOTOPT_RESERVATION{
    .small_memory_bytes = 15850u * 16u,  // 15850 paragraphs
    .first_expanded_pages = 16,
    .text_pages_from = 18,
    .entity_pages_from = 32,
    .entity_page_rounding = EntityPageRounding::UP,
    .shrinking_entity_capacity = 1000,
    .point_capacity_step = 300,
    .selector_name_buffer_bytes = PLOT_SELECTOR_NAME_BUFFER_BYTES,
};
constexpr uint8_t PLAIN_ATTRIBUTE = 0x07;
}  // namespace

bool reserve_plot_store(Optimizer& o) {
  Console& console = o.console;
  PlotStore& store = o.store;
  const StoreReservation reservation =
      reserve_store_tables(store.tables, console.machine.ems, console.machine.conventional, PLOTOPT_RESERVATION,
                           o.expanded_memory_taken, store.entity_capacity, store.point_capacity);
  if (reservation.expanded_pages != NO_EXPANDED_PAGES) {
    scr_newline(console);
    scr_newline(console);
    scr_tab(console, 3);
    scr_write(console, std::to_string(reservation.expanded_pages * 16) + "K expanded memory has been allocated.", 0,
              console.ATTR_DIM);
  }
  if (!reservation.fits) {
    scr_tab(console, 3);
    scr_write(console, "Not enough memory is available.", 0, PLAIN_ATTRIBUTE);
    scr_newline(console);
    return false;
  }
  clear_plot_store(store);
  return true;
}

void release_plot_store(Optimizer& o) { ems_release_all(o.store.tables); }
