#pragma once
// Dots on the terminal's cells: braille cells of 2 x 4 dots where the
// terminal shows Unicode, half blocks of code page 437 (1 x 2) where it does
// not. A cell takes the colour of the dot drawn into it last; a character
// put on a cell (a text's) stands in place of its dots.

#include <cstdint>
#include <vector>

#include "platform/picture.h"

enum class DotCells { BRAILLE, HALF_BLOCKS };

class DotCanvas {
 public:
  DotCanvas(int rows, int columns, DotCells cells);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int dots_across() const { return columns_ * dots_per_column_; }
  int dots_down() const { return rows_ * dots_per_row_; }
  int dots_per_row() const { return dots_per_row_; }
  int dots_per_column() const { return dots_per_column_; }

  /// A dot in the PC colour (1 to 15); off the canvas nothing.
  void dot(int x, int y, uint8_t colour);
  /// The straight line between two dot positions, clipped to the canvas;
  /// every dot it passes through.
  void line(double x1, double y1, double x2, double y2, uint8_t colour);
  /// A character on a cell; off the canvas nothing.
  void character(int row, int column, char32_t c, uint8_t colour);

  /// The cells into the picture from its row `top` on, black behind them.
  void draw_into(Picture& picture, int top) const;

 private:
  struct Cell {
    uint8_t dots = 0;
    uint8_t colour = 0;
    char32_t character = 0;
  };
  Cell* cell_at(int row, int column);

  int rows_;
  int columns_;
  DotCells kind_;
  int dots_per_column_;
  int dots_per_row_;
  std::vector<Cell> cells_;
};
