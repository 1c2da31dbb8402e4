/*
 * Draws a list of numbered items, turns keys and mouse presses into a choice, and writes a wrapped
 * result text. Drawing and reading meet in MenuState: reading changes menu_choice, and drawing
 * repaints the rows where the highlight was and is. After a false return the caller has to draw
 * again, or the screen keeps showing the old highlight. Items count from 1, so item k stands on
 * row first_row - 1 + k.
 */
#include "ui/menu.h"

#include "console/keyboard.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "console/text.h"

#include <algorithm>

void draw_menu_items(Console& console, MenuState& menu, const MenuItems& items) {
  const int count = static_cast<int>(items.texts.size());
  for (int k = 1; k <= count; ++k) {
    // With choice 3 and previous 2, rows 2 and 3 are rewritten and the others skipped. A previous
    // of 0 matches no item, so a first draw relies on the full redraw flag.
    if (k != menu.menu_choice && k != menu.menu_previous && !menu.menu_full_redraw) continue;
    scr_goto(console, items.first_row - 1 + k, items.column);
    scr_write(console, items.texts[static_cast<size_t>(k - 1)], 0,
              k == menu.menu_choice ? console.ATTR_HIGHLIGHT : console.ATTR_NORMAL);
  }
  // Stored after the loop, which still needs the old value to take the highlight off the item
  // left.
  menu.menu_previous = menu.menu_choice;
  menu.menu_full_redraw = false;
  scr_goto(console, items.first_row - 1 + menu.menu_choice, items.column);
}

namespace {
/// The item whose text is under the pointer, 0 for none.
int item_under_pointer(Console& console, const MenuItems& items) {
  if (!console.mouse_present) return 0;
  int column = 0, row = 0, buttons = 0;
  mouse_cell(console, column, row, buttons);
  // The inverse of the row formula used for drawing: with first_row 5, pointer row 7 is item 3.
  // Rows above or below the list fall outside 1 to the item count.
  const int item = row - items.first_row + 1;
  if (item < 1 || item > static_cast<int>(items.texts.size())) return 0;
  const auto length = static_cast<int>(std::string_view(items.texts[static_cast<size_t>(item - 1)]).size());
  return column >= items.column && column < items.column + length ? item : 0;
}
}  // namespace

bool read_menu_command(Console& console, MenuState& menu, const MenuItems& items) {
  const int item_count = static_cast<int>(items.texts.size());
  for (;;) {
    const uint8_t code = read_key(console, READ_KEY_WITH_MOTION);
    if (code >= '1' && code < '1' + item_count) {
      menu.menu_choice = code - '0';
      return false;
    }
    if (code == key::LEFT_BUTTON) {
      // The press acts where the pointer is: the motion that brought it
      // there must not turn into arrows in the item's first field.
      discard_mouse_motion(console);
      // The caller runs the item on true without being told that the choice changed, so the new
      // highlight is drawn here.
      if (const int pressed = item_under_pointer(console, items); pressed != 0 && pressed != menu.menu_choice) {
        menu.menu_choice = pressed;
        draw_menu_items(console, menu, items);
      }
      return true;
    }
    if (code == key::ENTER) return true;
    // At the first item Up fails this test and the loop reads the next key, so the caller sees no
    // return for it.
    if (code == key::UP && menu.menu_choice > 1) {
      --menu.menu_choice;
      return false;
    }
    if (code == key::DOWN && menu.menu_choice < item_count) {
      ++menu.menu_choice;
      return false;
    }
  }
}

std::vector<std::string> result_rows(std::string_view text, size_t width, int rows) {
  std::vector<std::string> lines;
  while (!text.empty() && static_cast<int>(lines.size()) < rows) {
    if (text.size() <= width) {
      lines.emplace_back(text);
      return lines;
    }
    // The search includes position width itself, so a word that just fills the row stays whole:
    // "aaa bbb" at width 3 is cut at 3.
    size_t cut = text.rfind(' ', width);
    while (cut != std::string_view::npos && cut > 0 && text[cut - 1] == ' ') --cut;
    if (cut == std::string_view::npos || cut == 0) cut = width;  // a word longer than a row is broken
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (!text.empty() && !lines.empty()) {
    std::string& last = lines.back();
    // Reached with text left over once the rows are used up. At width 8, "ccc ddd" shrinks to "ccc
    // d" and the dots bring it back to 8.
    last.resize(std::min(last.size(), width - 3));
    last += "...";
  }
  return lines;
}

void draw_menu_result(Console& console, const ResultArea& area, std::string_view text) {
  const auto width = static_cast<size_t>(SCREEN_COLUMNS - 1 - area.column);
  // Saved because writing the rows moves the cursor, which draw_menu_items left on the highlighted
  // item.
  const int row = console.machine.video.cursor_row();
  const int column = console.machine.video.cursor_column();
  int r = area.first_row;
  for (const std::string& line : result_rows(printable_text(text), width, area.rows)) {
    scr_goto(console, r++, area.column);
    scr_write(console, line, 0, console.ATTR_NORMAL);
  }
  scr_goto(console, row, column);
}

void discard_mouse_motion(Console& console) {
  if (console.mouse_present) {
    int16_t dx = 0, dy = 0, dz = 0;
    int buttons = 0;
    mouse_motion(console, dx, dy, dz, buttons);
  }
  // Cleared even without a mouse, so that no remainder of earlier motion is carried into the next
  // read.
  console.motion_rest = 0;
  console.wheel_rest = 0;
}
