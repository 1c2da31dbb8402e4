#pragma once
// The terminal of the shell form of the programs: nothing is shown and no
// one types. A program that waits for a key anyway gets ESC, so an
// unexpected question cancels instead of hanging.

#include "platform/terminal.h"

class BatchTerminal : public Terminal {
 public:
  void present(const VideoBuffer&, const MouseDriver&) override {}
  void pump(int wait_ms, KeyboardBuffer& keyboard, MouseDriver&) override {
    if (wait_ms > 0 && !keyboard.available()) keyboard.push_character(27);
  }
  bool has_mouse() const override { return false; }
};
