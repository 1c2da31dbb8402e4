#pragma once
// Keyboard input: one-byte key codes, with the mouse folded in by read_key.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

/// The next key code, or 0 when none waits. Never waits.
uint8_t kbd_poll(Console& console);
/// Waits for a key and returns its code.
uint8_t kbd_wait(Console& console);
/// Waits for a key code. Modes 4 and 5 also take the mouse while no key
/// waits: a left press is 126, a right press 125; mode 5 turns each 64
/// mickeys of vertical motion, and each wheel notch, into Down (208) or
/// Up (200).
uint8_t read_key(Console& console, int mode);
/// Edits text in place at the cursor after writing the prompt. Ends on F1
/// to F4, Down, Right, Up, ESC or ENTER (a right click is ESC, a left click
/// ENTER) and puts the ending code in key.
void edit_line(Console& console, std::string_view prompt, std::string& text, int maximum_length, uint8_t& key,
               uint8_t attribute);
