#include "platform/mouse_driver.h"

#include <algorithm>

namespace {
constexpr int MAX_X = 639;
constexpr int MAX_Y = 199;

int16_t add_mickeys(int16_t counter, int delta) {
  return static_cast<int16_t>(static_cast<uint16_t>(counter) + static_cast<uint16_t>(delta));
}
}  // namespace

int MouseDriver::reset(int& buttons) {
  ++calls_;
  buttons = 0;
  if (!installed_) return 0;
  x_ = 320;
  y_ = 96;
  show_count_ = -1;
  mickeys_x_ = mickeys_y_ = 0;
  screen_mask_ = 0x77FF;
  cursor_mask_ = 0x7700;
  buttons_ = {};
  touch();
  buttons = 2;
  return -1;
}

void MouseDriver::show() {
  ++calls_;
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
  if (button < 0 || button >= static_cast<int>(buttons_.size())) return;
  ButtonCounts& counts = buttons_[button];
  count = counts.presses;
  x = counts.last_press_x;
  y = counts.last_press_y;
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

void MouseDriver::hardware_move_to_cell(int column, int row) {
  const int new_x = std::clamp(column, 0, 79) * 8;
  const int new_y = std::clamp(row, 0, 24) * 8;
  hardware_motion((new_x - x_) / 8 * MICKEYS_PER_COLUMN, (new_y - y_) / 8 * MICKEYS_PER_ROW);
  x_ = new_x;
  y_ = new_y;
  touch();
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

void MouseDriver::hardware_wheel(int notches) { hardware_motion(0, notches * MICKEYS_PER_WHEEL_NOTCH); }
