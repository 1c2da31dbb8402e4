/*
 * Holds the pointer, buttons and counters between two sides: the terminal reports through the
 * hardware methods, and the program reads and sets the state through the driver functions, which
 * alone add to calls_. Press, release, motion and wheel counts gather until the matching query
 * clears them. Changes that may alter the drawn pointer go through touch, so a drawer can compare
 * generation values.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

namespace {
constexpr int MAX_X = 639;
constexpr int MAX_Y = 199;

// Wraps in 16 bits: 32767 plus 1 gives -32768.
int16_t add_mickeys(int16_t counter, int delta) {
  return static_cast<int16_t>(static_cast<uint16_t>(counter) + static_cast<uint16_t>(delta));
}

// Stops at 32767 either way instead of wrapping, so a long turn cannot change its direction.
int16_t add_notches(int16_t counter, int notches) {
  return static_cast<int16_t>(std::clamp(counter + notches, -0x7FFF, 0x7FFF));
}
}  // namespace

int MouseDriver::reset(int& buttons) {
  ++calls_;
  buttons = 0;
  // Without a driver the call is still counted, but no state changes.
  if (!installed_) return 0;
  // The middle in whole cells: column 40, row 12. The held buttons and the last reported cell
  // stay, as they describe the real mouse.
  x_ = 320;
  y_ = 96;
  show_count_ = -1;
  mickeys_x_ = mickeys_y_ = 0;
  wheel_notches_ = 0;
  screen_mask_ = 0x77FF;
  cursor_mask_ = 0x7700;
  buttons_ = {};
  touch();
  buttons = 2;
  return -1;
}

void MouseDriver::show() {
  ++calls_;
  // The count stops at 0, so extra shows do not pile up and one hide is enough. Hides do pile up:
  // from 0, two hides need two shows.
  if (show_count_ < 0) ++show_count_;
  touch();
}

void MouseDriver::hide() {
  ++calls_;
  --show_count_;
  touch();
}

void MouseDriver::position_and_buttons(int& x, int& y, int& buttons) {
  ++calls_;
  x = x_;
  y = y_;
  buttons = held_;
}

void MouseDriver::set_position(int x, int y) {
  ++calls_;
  x_ = std::clamp(x, 0, MAX_X);
  y_ = std::clamp(y, 0, MAX_Y);
  touch();
}

void MouseDriver::press_data(int button, int& count, int& buttons, int& x, int& y) {
  ++calls_;
  buttons = held_;
  count = 0;
  x = y = 0;
  // An unknown button still gets the held buttons, with zeros for the rest.
  if (button < 0 || button >= static_cast<int>(buttons_.size())) return;
  ButtonCounts& counts = buttons_[button];
  count = counts.presses;
  x = counts.last_press_x;
  y = counts.last_press_y;
  // Only the count is cleared; a later query with no new press still gives the last position.
  counts.presses = 0;
}

void MouseDriver::release_data(int button, int& count, int& buttons, int& x, int& y) {
  ++calls_;
  buttons = held_;
  count = 0;
  x = y = 0;
  if (button < 0 || button >= static_cast<int>(buttons_.size())) return;
  ButtonCounts& counts = buttons_[button];
  count = counts.releases;
  x = counts.last_release_x;
  y = counts.last_release_y;
  counts.releases = 0;
}

void MouseDriver::set_text_pointer(uint16_t screen_mask, uint16_t cursor_mask) {
  ++calls_;
  screen_mask_ = screen_mask;
  cursor_mask_ = cursor_mask;
  touch();
}

void MouseDriver::motion_counters(int16_t& dx, int16_t& dy) {
  ++calls_;
  dx = mickeys_x_;
  dy = mickeys_y_;
  mickeys_x_ = mickeys_y_ = 0;
}

void MouseDriver::wheel_counter(int16_t& notches) {
  ++calls_;
  notches = wheel_notches_;
  wheel_notches_ = 0;
}

void MouseDriver::hardware_move_to_cell(int column, int row) {
  column = std::clamp(column, 0, MAX_X / 8);
  row = std::clamp(row, 0, MAX_Y / 8);
  if (column == reported_column_ && row == reported_row_) return;
  // Before the first report the move counts from the program's pointer. Later it counts from the
  // last reported cell, even if the program moved the pointer since: from row 5 to row 9 is 4 * 16
  // = 64 mickeys.
  const int from_column = reported_column_ < 0 ? x_ / 8 : reported_column_;
  const int from_row = reported_row_ < 0 ? y_ / 8 : reported_row_;
  hardware_motion((column - from_column) * MICKEYS_PER_COLUMN, (row - from_row) * MICKEYS_PER_ROW);
  reported_column_ = column;
  reported_row_ = row;
  x_ = column * 8;
  y_ = row * 8;
  touch();
}

void MouseDriver::hardware_press_at_cell(int button, int column, int row) {
  hardware_move_to_cell(column, row);
  // The move returns early for an unchanged cell, so the pointer is set again here, from the
  // clamped cell. This must precede hardware_press, which records the position.
  x_ = reported_column_ * 8;
  y_ = reported_row_ * 8;
  touch();
  hardware_press(button);
}

void MouseDriver::hardware_motion(int dx_mickeys, int dy_mickeys) {
  mickeys_x_ = add_mickeys(mickeys_x_, dx_mickeys);
  mickeys_y_ = add_mickeys(mickeys_y_, dy_mickeys);
}

void MouseDriver::hardware_press(int button) {
  if (button < 0 || button >= static_cast<int>(buttons_.size())) return;
  ButtonCounts& counts = buttons_[button];
  counts.presses = std::min(counts.presses + 1, 0x7FFF);
  counts.last_press_x = x_;
  counts.last_press_y = y_;
  // One bit per button: button 1 sets the value 2.
  held_ |= 1 << button;
}

void MouseDriver::hardware_release(int button) {
  if (button < 0 || button >= static_cast<int>(buttons_.size())) return;
  ButtonCounts& counts = buttons_[button];
  counts.releases = std::min(counts.releases + 1, 0x7FFF);
  counts.last_release_x = x_;
  counts.last_release_y = y_;
  held_ &= ~(1 << button);
}

void MouseDriver::hardware_wheel(int notches) { wheel_notches_ = add_notches(wheel_notches_, notches); }
