/*
 * Resets the mouse and sets the colour roles before the store is reserved, since the reservation
 * may write messages to the console.
 */
#include "plotopt/startup.h"

#include "console/mouse.h"
#include "plotopt/store_reservation.h"

bool optimizer_startup(Optimizer& o) {
  int buttons = 0;
  bool present = false;
  mouse_reset(o.console, buttons, present);
  set_attribute_roles(o.console, display_type_from_video_mode(o.console));
  return reserve_plot_store(o);
}
