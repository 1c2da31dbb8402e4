#pragma once
// Mouse services over the driver. Every operation but mouse_reset is called
// only while console.mouse_present is set.

#include <cstdint>

#include "console/console.h"

/// Without a driver (no interrupt vector) present is 0 and the driver is not
/// called. Also sets console.mouse_present and console.mouse_buttons.
void mouse_reset(Console& console, int& buttons, bool& present);
void mouse_show(Console& console);
void mouse_hide(Console& console);
/// The cell under the pointer keeps its character; its attribute is
/// exclusive-ored with 0x77.
void mouse_text_pointer(Console& console);
void mouse_cell(Console& console, int& column, int& row, int& buttons);
void mouse_move_to(Console& console, int column, int row);
/// 1 when the button was pressed since its last query and a button is held now.
void mouse_pressed(Console& console, int button, bool& pressed);
/// Motion since the last call in units of four mickeys; the remainder is
/// kept. dz is the wheel's notches since the last call, positive towards
/// the user; 0 without a wheel.
void mouse_motion(Console& console, int16_t& dx, int16_t& dy, int16_t& dz, int& buttons);
/// Adds the notches mouse_motion gave to console.wheel_rest.
void keep_wheel_notches(Console& console, int16_t dz);
/// Takes one waiting notch: 1 towards the user, -1 away, 0 when none waits.
int take_wheel_notch(Console& console);
