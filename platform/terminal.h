#pragma once
// A terminal back-end: shows the cell buffer and turns what the user types
// and does with the mouse into BIOS keys and mouse driver events.

#include "platform/keyboard_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/video_buffer.h"

class Terminal {
 public:
  virtual ~Terminal() = default;
  /// Draws the cells (and the mouse pointer while it is shown).
  virtual void present(const VideoBuffer& video, const MouseDriver& mouse) = 0;
  /// Waits at most wait_ms for input (0: only looks) and delivers what arrived.
  virtual void pump(int wait_ms, KeyboardBuffer& keyboard, MouseDriver& mouse) = 0;
  /// Whether the terminal reports the mouse; without it there is no driver.
  virtual bool has_mouse() const = 0;
};
