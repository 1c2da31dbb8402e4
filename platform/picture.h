#pragma once
// A picture of the terminal's own size, for a program that draws more than
// the PC's 80 x 25 text screen holds (plview's drawing): cells of any
// Unicode character in the 16 PC colours, and the mouse in the terminal's
// own cells.

#include <cstddef>
#include <cstdint>
#include <vector>

struct PictureCell {
  char32_t character = U' ';
  /// Foreground in the low four bits, background in the high four, as a
  /// PC attribute byte.
  uint8_t attribute = 0x07;
  bool operator==(const PictureCell&) const = default;
};

struct Picture {
  int rows = 0;
  int columns = 0;
  /// Row by row, rows * columns of them.
  std::vector<PictureCell> cells;

  Picture() = default;
  Picture(int picture_rows, int picture_columns)
      : rows(picture_rows), columns(picture_columns), cells(static_cast<size_t>(rows * columns)) {}
  PictureCell& at(int row, int column) { return cells[static_cast<size_t>(row * columns + column)]; }
  const PictureCell& at(int row, int column) const { return cells[static_cast<size_t>(row * columns + column)]; }
};

/// What the mouse did, on a cell of the terminal.
struct PointerEvent {
  enum class Kind { PRESS, RELEASE, MOTION, WHEEL_UP, WHEEL_DOWN };
  Kind kind = Kind::MOTION;
  /// MOUSE_BUTTON_LEFT, ... for presses and releases.
  int button = 0;
  int column = 0;
  int row = 0;
  bool operator==(const PointerEvent&) const = default;
};
