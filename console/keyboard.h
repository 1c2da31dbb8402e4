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
/// Modes of read_key. Modes below READ_KEY_WITH_BUTTONS take the keyboard
/// alone; READ_KEY_WITH_BUTTONS also takes a mouse button while no key
/// waits (the waits after a message), READ_KEY_WITH_MOTION also vertical
/// mouse motion and the wheel (menus and fields).
constexpr int READ_KEY_KEYBOARD = 0;
constexpr int READ_KEY_WITH_BUTTONS = 4;
constexpr int READ_KEY_WITH_MOTION = 5;

/// Waits for a key code. With the mouse a left press is 126 and a right
/// press 125; in READ_KEY_WITH_MOTION each 64 mickeys of vertical motion,
/// and each wheel notch, is Down (208) or Up (200).
uint8_t read_key(Console& console, int mode);
/// Edits text in place at the cursor after writing the prompt. Ends on F1
/// to F4, Down, Right, Up, ESC or ENTER (a right click is ESC, a left click
/// ENTER) and puts the ending code in key.
void edit_line(Console& console, std::string_view prompt, std::string& text, int maximum_length, uint8_t& key,
               uint8_t attribute);
/// The yes-or-no question of the name prompts: waits for Y, N, ESC or ENTER
/// (letters in either case); answer is the upper-case character, code its
/// key code.
void ask_yes_no(Console& console, char& answer, uint8_t& code);
