/*
 * Shows a message by carrying out, in order, the screen pieces the table holds for its kind. A
 * stop can be asked in two ways: by ESC at a wait inside tell, or by an ESC that stop_requested
 * finds while the work runs. Dropping pending keys first keeps earlier typing from being taken for
 * such a request.
 */
#include "ui/message_screen.h"

#include <string>

#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen.h"

namespace {
constexpr int PENDING_KEYS_DISCARDED = 16;

uint8_t attribute_of(const Console& console, TextRole role) {
  switch (role) {
    case TextRole::BRIGHT: return console.ATTR_BRIGHT;
    case TextRole::DIM: return console.ATTR_DIM;
    default: return console.ATTR_NORMAL;
  }
}
}  // namespace

bool ScreenMessages::tell(const Message& message) {
  const MessageText* text = find_message_text(table_, message.kind);
  if (text == nullptr) return false;
  bool stop = false;
  for (const ScreenPiece& piece : text->screen) {
    const uint8_t attribute = attribute_of(console_, piece.role);
    switch (piece.step) {
      case MessageStep::WRITE: scr_write(console_, piece.text, 0, attribute); break;
      case MessageStep::WRITE_WITH_VALUE:
        scr_write(console_, std::string(piece.text).append(message.text), 0, attribute);
        break;
      case MessageStep::WRITE_FILLED: scr_write(console_, fill_message_values(piece.text, message), 0, attribute); break;
      case MessageStep::NEW_LINE: scr_newline(console_); break;
      // Each wait overwrites the answer, so the last one in a message decides.
      case MessageStep::WAIT_FOR_KEY: stop = read_key(console_, READ_KEY_WITH_BUTTONS) == key::ESC; break;
    }
  }
  return stop;
}

// The poll takes the key out of the buffer, so one ESC answers true once.
bool ScreenMessages::stop_requested() { return kbd_poll(console_) == key::ESC; }

void ScreenMessages::forget_stop_requests() {
  for (int i = 0; i < PENDING_KEYS_DISCARDED && kbd_poll(console_) != key::NONE; ++i) {
  }
}
