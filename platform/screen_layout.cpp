/*
 * Turns a terminal's size, its blank rows and the cursor row into a placement, then maps
 * coordinates through it in both directions. The flags from blank_rows feed lay_out_screen, and
 * the mapping functions read the layout it returns. Nothing is kept between calls, so a layout
 * fits only the size, blank rows and cursor it was computed from.
 */
#include "platform/screen_layout.h"

#include <algorithm>

namespace {
bool blank_character(uint8_t character) { return character == ' ' || character == 0 || character == 0xFF; }
}  // namespace

BlankRows blank_rows(const VideoBuffer& video) {
  BlankRows blank{};
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    const uint8_t attribute = video.at(row, 0).attribute;
    bool all = true;
    for (int column = 0; column < SCREEN_COLUMNS && all; ++column) {
      const Cell& cell = video.at(row, column);
      all = blank_character(cell.character) && cell.attribute == attribute;
    }
    blank[static_cast<size_t>(row)] = all;
  }
  return blank;
}

ScreenLayout lay_out_screen(int lines, int columns, const BlankRows& blank, int cursor_row) {
  ScreenLayout layout;
  if (columns >= SCREEN_COLUMNS && lines >= SCREEN_ROWS - 1) {
    layout.left = (columns - SCREEN_COLUMNS) / 2;
    if (lines >= SCREEN_ROWS) {
      layout.top = (lines - SCREEN_ROWS) / 2;
      return layout;
    }
    layout.rows = SCREEN_ROWS - 1;
    for (int row = SCREEN_ROWS - 1; row >= 0 && layout.left_out_row < 0; --row) {
      // When the cursor's row is the only blank one, nothing is left out and the fallback below
      // picks the view.
      if (blank[static_cast<size_t>(row)] && row != cursor_row) layout.left_out_row = row;
    }
    // No row is blank: the cursor's row with a row below it in view where there is one.
    if (layout.left_out_row < 0) layout.first_row = cursor_row >= SCREEN_ROWS - 2 && cursor_row < SCREEN_ROWS ? 1 : 0;
    return layout;
  }
  layout.rows = std::clamp(lines, 0, SCREEN_ROWS);
  layout.columns = std::clamp(columns, 0, SCREEN_COLUMNS);
  // Zero lines give 0 here, because -1 would mean that there is no marker.
  layout.marker_row = std::max(lines - 1, 0);
  for (int row = layout.rows - 1; row >= 0; --row) {
    if (blank[static_cast<size_t>(row)]) {
      layout.marker_row = row;
      break;
    }
  }
  return layout;
}

int terminal_row_of(const ScreenLayout& layout, int screen_row) {
  if (screen_row == layout.left_out_row) return -1;
  int row = screen_row - layout.first_row;
  // With row 20 left out and top 0, screen row 22 lands on terminal row 21.
  if (layout.left_out_row >= 0 && screen_row > layout.left_out_row) --row;
  if (row < 0 || row >= layout.rows) return -1;
  return layout.top + row;
}

int screen_row_of(const ScreenLayout& layout, int terminal_row) {
  int row = terminal_row - layout.top + layout.first_row;
  // Here the row is counted without the left-out one, hence >= and not >: with row 20 left out,
  // terminal row 20 shows screen row 21.
  if (layout.left_out_row >= 0 && row >= layout.left_out_row) ++row;
  return std::clamp(row, 0, SCREEN_ROWS - 1);
}

int screen_column_of(const ScreenLayout& layout, int terminal_column) {
  return std::clamp(terminal_column - layout.left, 0, SCREEN_COLUMNS - 1);
}

std::string size_marker(int lines, int columns) {
  return " " + std::to_string(columns) + "x" + std::to_string(lines) + " < 80x25 ";
}
