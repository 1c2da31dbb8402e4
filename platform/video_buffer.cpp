/*
 * Changes the cells and the cursor of the text screen the way the video BIOS calls do. Cell writes
 * go through put and cursor moves through set_cursor, and both raise the generation only on a real
 * difference, so writing the same thing twice leaves it as it was. teletype works on local copies
 * of the cursor and hands them to set_cursor after the scroll, if there is one.
 */
#include "platform/video_buffer.h"

#include <algorithm>

void VideoBuffer::set_cursor(int row, int column) {
  row = std::clamp(row, 0, SCREEN_ROWS);
  column = std::clamp(column, 0, SCREEN_COLUMNS - 1);
  if (row != cursor_row_ || column != cursor_column_) {
    cursor_row_ = row;
    cursor_column_ = column;
    ++generation_;
  }
}

void VideoBuffer::put(int row, int column, Cell cell) {
  Cell& target = cells_[index(row, column)];
  if (target != cell) {
    target = cell;
    ++generation_;
  }
}

void VideoBuffer::write_char_attr(uint8_t character, uint8_t attribute, int count) {
  if (!cursor_on_screen()) return;
  int position = index(cursor_row_, cursor_column_);
  const int cell_count = SCREEN_ROWS * SCREEN_COLUMNS;
  for (int i = 0; i < count; ++i) {
    // The modulo wraps past the last cell: from row 24, column 79 (position 1999) the second
    // character lands at 2000 % 2000 = 0, the top left.
    const int at = (position + i) % cell_count;
    put(at / SCREEN_COLUMNS, at % SCREEN_COLUMNS, Cell{character, attribute});
  }
}

void VideoBuffer::scroll_up(int lines, uint8_t attribute) {
  lines = std::clamp(lines, 0, SCREEN_ROWS);
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      // Going from the top down, a row is read before it is overwritten.
      const int source = row + lines;
      put(row, column, source < SCREEN_ROWS ? cells_[index(source, column)] : Cell{' ', attribute});
    }
  }
}

void VideoBuffer::teletype(uint8_t character) {
  if (!cursor_on_screen()) return;
  int row = cursor_row_;
  int column = cursor_column_;
  switch (character) {
    case '\r':
      column = 0;
      break;
    case '\n':
      ++row;
      break;
    case 8:
      if (column > 0) --column;
      break;
    case 7:
      break;
    default:
      put(row, column, Cell{character, cells_[index(row, column)].attribute});
      if (++column == SCREEN_COLUMNS) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row == SCREEN_ROWS) {
    // The line scrolled in takes the attribute of the cell at the cursor, as the BIOS does.
    scroll_up(1, cells_[index(SCREEN_ROWS - 1, column)].attribute);
    row = SCREEN_ROWS - 1;
  }
  set_cursor(row, column);
}
