#pragma once
// The mouse pointer of the file selector: shown and hidden one level of
// its own (the driver nests them), moved to cells, its presses and wheel
// notches taken, and the cell it was last seen on. Without a mouse every
// operation does nothing.

#include "console/console.h"

class SelectorPointer {
 public:
  explicit SelectorPointer(Console& console) : console_(console), mouse_(console.mouse_present) {}

  bool present() const { return mouse_; }
  /// The text pointer, its cell noted and the presses cleared, shown.
  void start();
  void show();
  void hide();
  void move_to(int column, int row);
  /// Both buttons' presses are forgotten.
  void clear_presses();
  bool pressed(int button);
  /// Reads the pointer cell; true when it differs from the one last seen.
  bool moved(int& column, int& row);
  void note(int column, int row) {
    last_column = column;
    last_row = row;
  }
  /// The cell under the pointer now.
  void cell(int& column, int& row);
  /// One wheel notch: 1 towards the user, -1 away, 0 when none waits.
  int wheel_notch();
  /// Notches made before now are forgotten.
  void forget_wheel();

  int last_column = 0;
  int last_row = 0;

 private:
  Console& console_;
  const bool mouse_;
  bool shown_ = false;
};
