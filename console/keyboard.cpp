/*
 * Turns the BIOS key queue and the mouse into one stream of one-byte codes. read_key asks the
 * keyboard first and the mouse only when no key waits; edit_line runs on read_key, while
 * ask_yes_no takes keys alone. Motion and wheel notches not yet turned into arrows are kept in the
 * console between calls, so one movement can feed several reads.
 */
#include "console/keyboard.h"

#include "console/keys.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "console/text.h"

namespace {
// A unit is 4 mickeys, so 16 units make the 64 mickeys of one arrow.
constexpr int16_t UNITS_PER_ARROW = 16;

// Expects a waiting key. Character 0 marks an extended key: scan code 80 gives 208, Down. A
// character above 127 can share its code with such a key.
uint8_t take_key(Console& console) {
  const BiosKey bios = console.machine.keyboard.take();
  if (bios.character != 0) return bios.character;
  return static_cast<uint8_t>(128 + bios.scan);
}

/// Each 64 mickeys of vertical motion as an arrow. While a wheel notch
/// waits the motion only adds up: a notch is one step whatever motion is
/// left over.
uint8_t motion_arrow(Console& console) {
  int16_t dx = 0, dy = 0, dz = 0;
  int buttons = 0;
  mouse_motion(console, dx, dy, dz, buttons);
  console.motion_rest = static_cast<int16_t>(console.motion_rest + dy);
  keep_wheel_notches(console, dz);
  if (console.wheel_rest != 0) return key::NONE;
  uint8_t code = key::NONE;
  // One call gives at most one arrow: of 40 units 24 stay for the next calls.
  if (console.motion_rest >= UNITS_PER_ARROW) {
    code = key::DOWN;
    console.motion_rest = static_cast<int16_t>(console.motion_rest - UNITS_PER_ARROW);
  }
  if (console.motion_rest <= -UNITS_PER_ARROW) {
    code = key::UP;
    console.motion_rest = static_cast<int16_t>(console.motion_rest + UNITS_PER_ARROW);
  }
  return code;
}

// Motion is read before the buttons, so an arrow is dropped when a press comes in the same pass.
uint8_t mouse_key(Console& console, int mode) {
  const uint8_t arrow = mode == READ_KEY_WITH_MOTION ? motion_arrow(console) : key::NONE;
  bool pressed = false;
  mouse_pressed(console, MOUSE_BUTTON_LEFT, pressed);
  if (pressed) return key::LEFT_BUTTON;
  mouse_pressed(console, MOUSE_BUTTON_RIGHT, pressed);
  if (pressed) return key::RIGHT_BUTTON;
  // A notch is taken only when no press came with it, so none is lost.
  if (mode == READ_KEY_WITH_MOTION && console.wheel_rest != 0) return take_wheel_notch(console) > 0 ? key::DOWN : key::UP;
  return arrow;
}

// Left is absent because edit_line uses it as a backspace.
bool ends_edit(uint8_t code) {
  switch (code) {
    case key::F1: case key::F2: case key::F3: case key::F4:
    case key::DOWN: case key::RIGHT: case key::UP: case key::ESC: case key::ENTER:
      return true;
    default:
      return false;
  }
}
}  // namespace

uint8_t kbd_poll(Console& console) {
  if (!console.machine.key_available()) return key::NONE;
  return take_key(console);
}

uint8_t kbd_wait(Console& console) {
  while (!console.machine.key_available()) console.machine.wait_for_input();
  return take_key(console);
}

uint8_t read_key(Console& console, int mode) {
  for (;;) {
    uint8_t code = kbd_poll(console);
    if (code == key::NONE && mode >= READ_KEY_WITH_BUTTONS && console.mouse_present) code = mouse_key(console, mode);
    if (code != key::NONE) return code;
    console.machine.wait_for_input();
  }
}

void edit_line(Console& console, std::string_view prompt, std::string& text, int maximum_length, uint8_t& key,
               uint8_t attribute) {
  // Motion and notches from before the field opened are discarded; an old arrow would end the edit
  // at once.
  if (console.mouse_present) {
    int16_t dx = 0, dy = 0, dz = 0;
    int buttons = 0;
    mouse_motion(console, dx, dy, dz, buttons);
    console.wheel_rest = 0;
  }
  scr_write(console, prompt, 0, attribute);
  scr_write(console, text, 0, attribute);
  for (;;) {
    uint8_t code = read_key(console, READ_KEY_WITH_MOTION);
    // The buttons are translated before the text branch, where their codes 125 and 126 would count
    // as printable characters.
    if (code == key::RIGHT_BUTTON) code = key::ESC;
    if (code == key::LEFT_BUTTON) code = key::ENTER;
    key = code;
    if (ends_edit(code)) return;
    if (code == key::BACKSPACE || code == key::LEFT) {
      // With empty text nothing is written, so the cursor cannot back into the prompt.
      if (!text.empty()) {
        text.pop_back();
        scr_write(console, "\b", 0, attribute);
      }
    } else if (code >= 32 && static_cast<int>(text.size()) < maximum_length) {
      text.push_back(static_cast<char>(code));
      scr_write(console, std::string_view(&text.back(), 1), 0, attribute);
    }
  }
}

void ask_yes_no(Console& console, char& answer, uint8_t& code) {
  for (;;) {
    code = upcase_char(kbd_wait(console));
    if (code == 'Y' || code == 'N' || code == key::ESC || code == key::ENTER) break;
  }
  answer = static_cast<char>(code);
}
