#pragma once
// The numbered main menu of a program: its items, one a row at one column,
// the highlight over them, and the keys that move the highlight or run the
// highlighted item. The program draws the screen around the items and runs
// the items itself.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

struct MenuState {
  /// The highlighted item, from 1.
  int menu_choice = 1;
  /// The item highlighted when the items were last drawn (0: none).
  int menu_previous = 0;
  /// Every item is to be drawn (the screen around them was drawn anew).
  bool menu_full_redraw = true;
};

struct MenuItems {
  /// Item k is texts[k - 1].
  std::span<const char* const> texts;
  int first_row = 0;
  int column = 0;
};

/// Writes the items left and entered by the highlight since the last draw,
/// or every item on a full redraw, the highlighted one in ATTR_HIGHLIGHT,
/// each as long as its text; the cursor ends on the highlighted item.
void draw_menu_items(Console& console, MenuState& menu, const MenuItems& items);

/// Reads keys (read_key with mouse motion) until one moves the highlight,
/// false: a digit of an item, Up or Down, which do not wrap; or runs the
/// highlighted item, true: ENTER or the left button. A left press on an
/// item's text first moves the highlight there (and draws it), so the item
/// pressed is the one run; a press elsewhere runs the highlighted one.
/// Other keys do nothing.
bool read_menu_command(Console& console, MenuState& menu, const MenuItems& items);

/// After an item ran: mouse motion made during it must not move the
/// highlight afterwards.
void discard_mouse_motion(Console& console);

/// Where the result of the last command stands below a menu: rows the menu
/// screen leaves blank, from `column` to the last column but one.
struct ResultArea {
  int first_row = 0;
  int column = 0;
  int rows = 0;
};

/// The text broken at blanks into rows of at most `width` characters, at
/// most `rows` of them; a text that does not fit ends in "...".
std::vector<std::string> result_rows(std::string_view text, size_t width, int rows);

/// Writes the result of the last command in ATTR_NORMAL (nothing for an
/// empty text); the cursor is left where it was.
void draw_menu_result(Console& console, const ResultArea& area, std::string_view text);
