/*
 * Turns the raw reports of the mouse driver into text cells, motion units and single wheel
 * notches. mouse_reset comes first, as it sets the mouse_present flag that the other driver calls
 * depend on. What is not used up at once stays in the console: mickeys short of a unit in
 * mouse_rest_x and mouse_rest_y, waiting notches in wheel_rest.
 */
#include "console/mouse.h"

#include <algorithm>

namespace {
constexpr int MICKEYS_PER_UNIT = 4;

// Adds the new mickeys to the remainder and reports whole units, truncated
// toward zero; the remainder keeps the sign of the sum.
int16_t take_units(int16_t& rest, int16_t mickeys) {
  const auto sum = static_cast<int16_t>(rest + mickeys);
  // A rest of 1 and -8 new mickeys make -7: one unit of -1 is reported and -3 is kept, so no
  // motion is lost.
  const auto units = static_cast<int16_t>(sum / MICKEYS_PER_UNIT);
  rest = static_cast<int16_t>(sum % MICKEYS_PER_UNIT);
  return units;
}
}  // namespace

void mouse_reset(Console& console, int& buttons, bool& present) {
  buttons = 0;
  present = false;
  MouseDriver& driver = console.machine.mouse;
  if (driver.installed()) {
    present = driver.reset(buttons) != 0;
    // A driver whose reset finds no mouse must not leave a button count behind.
    if (!present) buttons = 0;
  }
  console.mouse_present = present;
  console.mouse_buttons = buttons;
}

void mouse_show(Console& console) { console.machine.mouse.show(); }
void mouse_hide(Console& console) { console.machine.mouse.hide(); }
// The first mask keeps the whole cell; the second flips bits only in the high byte, the attribute,
// so 1Eh is shown as 69h.
void mouse_text_pointer(Console& console) { console.machine.mouse.set_text_pointer(0xFFFF, 0x7700); }

void mouse_cell(Console& console, int& column, int& row, int& buttons) {
  int x = 0;
  int y = 0;
  console.machine.mouse.position_and_buttons(x, y, buttons);
  // A cell is 8 driver units each way, so x 639 is column 79.
  column = x / 8;
  row = y / 8;
}

void mouse_move_to(Console& console, int column, int row) {
  console.machine.mouse.set_position(column * 8, row * 8);
}

void mouse_pressed(Console& console, int button, bool& pressed) {
  int count = 0, buttons = 0, x = 0, y = 0;
  console.machine.mouse.press_data(button, count, buttons, x, y);
  pressed = count > 0 && buttons != 0;
}

void mouse_motion(Console& console, int16_t& dx, int16_t& dy, int16_t& dz, int& buttons) {
  int x = 0, y = 0;
  console.machine.mouse.position_and_buttons(x, y, buttons);
  buttons &= 7;
  int16_t mickeys_x = 0, mickeys_y = 0;
  console.machine.mouse.motion_counters(mickeys_x, mickeys_y);
  dx = take_units(console.mouse_rest_x, mickeys_x);
  dy = take_units(console.mouse_rest_y, mickeys_y);
  console.machine.mouse.wheel_counter(dz);
}

void keep_wheel_notches(Console& console, int16_t dz) {
  // The sum is made in int and limited before it is narrowed, so a full count stays at 32767
  // instead of changing sign.
  console.wheel_rest = static_cast<int16_t>(std::clamp(console.wheel_rest + dz, -0x7FFF, 0x7FFF));
}

int take_wheel_notch(Console& console) {
  if (console.wheel_rest == 0) return 0;
  const int notch = console.wheel_rest > 0 ? 1 : -1;
  console.wheel_rest = static_cast<int16_t>(console.wheel_rest - notch);
  return notch;
}
