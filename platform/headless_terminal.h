#pragma once
// A terminal for tests: input comes from a script, one event each time the
// program waits; a program that waits after the script has run out gets
// ScriptExhausted instead of hanging. Tests read the cells from the machine's
// VideoBuffer directly.

#include <deque>
#include <stdexcept>
#include <string>

#include "platform/terminal.h"

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the program waited for input after the script ended") {}
};

class HeadlessTerminal : public Terminal {
 public:
  explicit HeadlessTerminal(bool mouse = true) : mouse_(mouse) {}

  HeadlessTerminal& key(BiosKey key);
  HeadlessTerminal& character(uint8_t code) { return key(BiosKey{code, 0}); }
  HeadlessTerminal& extended(uint8_t scan_code) { return key(BiosKey{0, scan_code}); }
  /// Each byte a typed character (code page 437).
  HeadlessTerminal& type(const std::string& text);
  HeadlessTerminal& move(int column, int row);
  /// A press where the pointer is.
  HeadlessTerminal& press(int button);
  /// A press reported on a cell, as a terminal reports every press.
  HeadlessTerminal& press_at(int button, int column, int row);
  HeadlessTerminal& release(int button);
  /// A press on the cell and its release.
  HeadlessTerminal& click(int button, int column, int row);
  /// Wheel notches, positive towards the user.
  HeadlessTerminal& wheel(int notches);
  /// Raw motion in mickeys.
  HeadlessTerminal& motion(int dx_mickeys, int dy_mickeys);
  /// A wait that delivers nothing.
  HeadlessTerminal& idle();

  void present(const VideoBuffer& video, const MouseDriver& mouse) override;
  void pump(int wait_ms, KeyboardBuffer& keyboard, MouseDriver& mouse) override;
  bool has_mouse() const override { return mouse_; }

  int present_count() const { return present_count_; }
  size_t events_left() const { return events_.size(); }

 private:
  enum class Kind { Key, Move, Press, PressAt, Release, Motion, Wheel, Idle };
  struct Event {
    Kind kind;
    BiosKey key;
    int a = 0, b = 0, c = 0;
  };
  HeadlessTerminal& add(Event event);

  bool mouse_;
  std::deque<Event> events_;
  int present_count_ = 0;
};
