/*
 * Wraps the console's mouse calls for the selector, keeping its own shown flag and last seen cell.
 * Wheel movement is held in the console instead, so it outlives this object.
 */
#include "ui/selector_pointer.h"

#include "console/mouse.h"
#include "platform/mouse_driver.h"

void SelectorPointer::start() {
  if (!mouse_) return;
  mouse_text_pointer(console_);
  cell(last_column, last_row);
  clear_presses();
  show();
}

void SelectorPointer::show() {
  // The flag stops nesting: two calls in a row reach the driver once, so a single hide() undoes
  // them.
  if (mouse_ && !shown_) {
    mouse_show(console_);
    shown_ = true;
  }
}

void SelectorPointer::hide() {
  if (mouse_ && shown_) {
    mouse_hide(console_);
    shown_ = false;
  }
}

void SelectorPointer::move_to(int column, int row) {
  if (!mouse_) return;
  mouse_move_to(console_, column, row);
  note(column, row);
}

void SelectorPointer::clear_presses() {
  if (!mouse_) return;
  bool pressed = false;
  mouse_pressed(console_, MOUSE_BUTTON_LEFT, pressed);
  mouse_pressed(console_, MOUSE_BUTTON_RIGHT, pressed);
}

bool SelectorPointer::pressed(int button) {
  bool is_pressed = false;
  mouse_pressed(console_, button, is_pressed);
  return is_pressed;
}

void SelectorPointer::cell(int& column, int& row) {
  int buttons = 0;
  mouse_cell(console_, column, row, buttons);
}

bool SelectorPointer::moved(int& column, int& row) {
  cell(column, row);
  // The stored cell is left alone, so this stays true until note(), move_to() or start() records
  // the new one.
  return column != last_column || row != last_row;
}

int SelectorPointer::wheel_notch() {
  if (!mouse_) return 0;
  int16_t dx = 0, dy = 0, dz = 0;
  int buttons = 0;
  mouse_motion(console_, dx, dy, dz, buttons);
  keep_wheel_notches(console_, dz);
  return take_wheel_notch(console_);
}

void SelectorPointer::forget_wheel() {
  if (!mouse_) return;
  int16_t dx = 0, dy = 0, dz = 0;
  int buttons = 0;
  // Read and dropped, since zeroing wheel_rest alone would leave unread motion for the next
  // wheel_notch().
  mouse_motion(console_, dx, dy, dz, buttons);
  console_.wheel_rest = 0;
}
