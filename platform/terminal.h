#pragma once
// A terminal back-end: shows the cell buffer and turns what the user types
// and does with the mouse into BIOS keys and mouse driver events.

#include <vector>

#include "platform/keyboard_buffer.h"
#include "platform/mouse_driver.h"
#include "platform/picture.h"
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

  // For a picture of the terminal's own size (platform/picture.h); a
  // back-end without one has the PC screen's size and shows no picture.
  virtual int rows() const { return SCREEN_ROWS; }
  virtual int columns() const { return SCREEN_COLUMNS; }
  /// Whether a picture may hold any Unicode character (a UTF-8 locale);
  /// otherwise only those of code page 437 show as they are.
  virtual bool shows_unicode() const { return true; }
  /// Shows the picture in place of the cell screen, until the cell screen
  /// is presented again. A resize then waits for the next picture.
  virtual void present_picture(const Picture&) {}
  /// The mouse's events since the last call while a picture was shown,
  /// on the terminal's own cells.
  virtual std::vector<PointerEvent> take_pointer_events() { return {}; }
};
