/*
 * Runs the menu as a loop: draw what is needed, read a command, run the chosen item, then draw the
 * whole screen again. Items pass their outcome back through menu_result in the shared Optimizer,
 * and the next full redraw shows it below the help lines. Start-up must succeed before anything is
 * drawn, and the last item blanks the screen and releases the store before the loop returns.
 */
#include "plotopt/menu.h"

#include <array>

#include "ui/menu.h"
#include "console/screen.h"
#include "plotopt/optimize_drawings.h"
#include "plotopt/prompts.h"
#include "plotopt/selector_form.h"
#include "plotopt/startup.h"
#include "plotopt/store_reservation.h"

namespace {
constexpr int ITEM_COLUMN = 20;
constexpr int FIRST_ITEM_ROW = 6;

constexpr std::array<const char*, OPTIMIZER_MENU_ITEMS> ITEM_TEXTS = {
    "1. Optimize a Plancraft drawing.",
    "2. Optimize several Plancraft drawings.",
    "3. Display Plancraft drawings on disk.",
    "4. Stop the program.",
};
constexpr MenuItems ITEMS{ITEM_TEXTS, FIRST_ITEM_ROW, ITEM_COLUMN};
/// Below the help lines, which the menu screen leaves blank.
constexpr ResultArea RESULT_AREA{17, ITEM_COLUMN, 4};

void draw_menu_screen(Optimizer& o) {
  Console& console = o.console;
  scr_fill(console, 0, 0, 24, 79, console.ATTR_BRIGHT);
  scr_goto(console, 1, 21);
  scr_write(console, o.program_title, 0, console.ATTR_BRIGHT);
  scr_box(console, 4, 15, 11, 65, BOX_DOUBLE, console.ATTR_DIM);
  scr_goto(console, 14, ITEM_COLUMN);
  scr_write(console, "Use ARROW keys to select a command.", 0, console.ATTR_DIM);
  scr_tab(console, ITEM_COLUMN);
  scr_write(console, "Press \"ENTER\" to issue the command.", 0, console.ATTR_DIM);
  draw_menu_result(console, RESULT_AREA, o.menu_result);
}

/// Runs the item; false for item 4, which ends the program.
bool run_item(Optimizer& o, int item) {
  // Cleared before the item runs, so a cancelled command leaves no line of an earlier one on the
  // screen.
  o.menu_result.clear();
  switch (item) {
    case 1:
      // Item 2 leaves batch_mode set; with it still set, this drawing would take its names from
      // the lists instead of the prompts.
      o.batch_mode = false;
      optimize_one_drawing(o);
      o.menu_result = drawing_outcome_text(o.last_drawing);
      break;
    case 2: optimize_several_drawings(o); break;
    case 3: select_plot_files(o, SELECT_LISTING); break;
    default:
      leave_blank_screen(o.console);
      release_plot_store(o);
      return false;
  }
  return true;
}
}  // namespace

OptimizerEnd optimizer_menu(Optimizer& o) {
  if (!optimizer_startup(o)) return OptimizerEnd::NO_MEMORY;
  MenuState& menu = o.menu;
  menu = MenuState{};
  for (;;) {
    if (menu.menu_full_redraw) draw_menu_screen(o);
    draw_menu_items(o.console, menu, ITEMS);
    // No command was issued yet: only the items are drawn again, unless a full redraw is asked
    // for.
    if (!read_menu_command(o.console, menu, ITEMS)) continue;
    if (!run_item(o, menu.menu_choice)) return OptimizerEnd::STOPPED;
    discard_mouse_motion(o.console);
    // The item has drawn over the menu, so box, help lines and result must all be written anew.
    menu.menu_full_redraw = true;
  }
}
