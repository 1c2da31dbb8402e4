/*
 * Draws dots, lines and characters into a grid of terminal cells and copies the grid into a
 * Picture. A line is clipped to the canvas and stepped along, each step setting one bit of a cell
 * through dot, and draw_into turns the collected bits into a glyph. A cell has a single colour,
 * which the latest call on it decides, so the order of drawing matters.
 */
#include "plview/dot_canvas.h"

#include <algorithm>
#include <cmath>

namespace {
/// The braille bit of dot (x, y) of a cell: dots 1-2-3 down the left
/// column, 4-5-6 down the right, 7 and 8 below them.
constexpr uint8_t BRAILLE_BITS[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
constexpr char32_t BRAILLE_BLANK = 0x2800;
constexpr char32_t UPPER_HALF = U'\u2580';
constexpr char32_t LOWER_HALF = U'\u2584';
constexpr char32_t FULL_BLOCK = U'\u2588';
/// Lines beyond this many dots from the canvas are cut before stepping.
constexpr double FAR = 1e7;

/// Clips the segment to the box (Liang-Barsky); false when nothing is left.
bool clip(double& x1, double& y1, double& x2, double& y2, double width, double height) {
  // t0 to t1 is the part of the segment still inside, 0 being its start and 1 its end. For x from
  // -4 to 12 and a width of 8, the left edge raises t0 to 0.25 and the right edge lowers t1 to
  // 0.75, which leaves x from 0 to 8.
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1, width - x1, y1, height - y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so there is no crossing to divide for: it lies
    // either wholly outside or is not limited by this edge.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this edge, which moves the start; a positive
    // one means it leaves, which moves the end.
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // The start is copied because x1 and y1 are overwritten before x2 and y2 are computed from it.
  const double ox = x1, oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}
}  // namespace

// rows_ and columns_ are raised to at least 0 before cells_ is sized from them, so a negative size
// gives an empty canvas on which nothing is drawn.
DotCanvas::DotCanvas(int rows, int columns, DotCells cells)
    : rows_(std::max(rows, 0)),
      columns_(std::max(columns, 0)),
      kind_(cells),
      dots_per_column_(cells == DotCells::BRAILLE ? 2 : 1),
      dots_per_row_(cells == DotCells::BRAILLE ? 4 : 2),
      cells_(static_cast<size_t>(rows_ * columns_)) {}

// Null means off the grid, and callers test for it; otherwise the pointer leads into cells_.
DotCanvas::Cell* DotCanvas::cell_at(int row, int column) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return &cells_[static_cast<size_t>(row * columns_ + column)];
}

void DotCanvas::dot(int x, int y, uint8_t colour) {
  // Negative positions must go before the division, which rounds towards zero: y = -1 would
  // otherwise land in row 0.
  if (x < 0 || y < 0) return;
  Cell* cell = cell_at(y / dots_per_row_, x / dots_per_column_);
  if (cell == nullptr) return;
  if (kind_ == DotCells::BRAILLE) {
    // The bits are ORed, so dots in one cell add up; x = 1, y = 2 adds 0x20.
    cell->dots |= BRAILLE_BITS[y % 4][x % 2];
  } else {
    cell->dots |= static_cast<uint8_t>(y % 2 == 0 ? 1 : 2);
  }
  cell->colour = colour;
}

void DotCanvas::line(double x1, double y1, double x2, double y2, uint8_t colour) {
  const double width = dots_across(), height = dots_down();
  // NaN would pass through the clamping, and converting it to int is undefined. A line with an
  // infinite end is dropped too.
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) return;
  // Points far off first come nearer along the line, so the stepping below
  // stays in range.
  x1 = std::clamp(x1, -FAR, FAR);
  y1 = std::clamp(y1, -FAR, FAR);
  x2 = std::clamp(x2, -FAR, FAR);
  y2 = std::clamp(y2, -FAR, FAR);
  if (!clip(x1, y1, x2, y2, width, height)) return;
  const double dx = x2 - x1, dy = y2 - y1;
  // One step for each dot of the longer axis leaves no gaps: from (0, 0) to (5, 2) there are 5
  // steps and 6 dots.
  const int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  // A segment shrunk to a point would divide 0 by 0 below.
  if (steps == 0) {
    dot(static_cast<int>(x1), static_cast<int>(y1), colour);
    return;
  }
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // Clipping keeps x equal to the width and y equal to the height, one dot past the last; dot
    // drops those.
    dot(static_cast<int>(std::floor(x1 + t * dx)), static_cast<int>(std::floor(y1 + t * dy)), colour);
  }
}

void DotCanvas::character(int row, int column, char32_t c, uint8_t colour) {
  Cell* cell = cell_at(row, column);
  if (cell == nullptr) return;
  // The cell's dots are kept, but draw_into prefers the character. A later dot on this cell still
  // changes its colour.
  cell->character = c;
  cell->colour = colour;
}

// Rows and columns beyond the picture's lower and right edges are cut off; top must be 0 or more.
void DotCanvas::draw_into(Picture& picture, int top) const {
  for (int row = 0; row < rows_ && top + row < picture.rows; ++row) {
    for (int column = 0; column < columns_ && column < picture.columns; ++column) {
      const Cell& cell = cells_[static_cast<size_t>(row * columns_ + column)];
      PictureCell& shown = picture.at(top + row, column);
      shown.attribute = static_cast<uint8_t>(cell.colour & 0x0F);
      if (cell.character != 0) {
        shown.character = cell.character;
      } else if (cell.dots == 0) {
        shown.character = U' ';
      } else if (kind_ == DotCells::BRAILLE) {
        shown.character = BRAILLE_BLANK + cell.dots;
      } else {
        shown.character = cell.dots == 3 ? FULL_BLOCK : cell.dots == 1 ? UPPER_HALF : LOWER_HALF;
      }
    }
  }
}
