/*
 * Draws text, blanks and frames into the console's video buffer, with the buffer's cursor as the
 * only position kept between calls. write_char_attr leaves the cursor where it is, so the
 * functions here move it themselves. goto_cell treats the screen as one run of cells that wraps at
 * both ends, whereas scr_newline goes through teletype and can scroll.
 */
#include "console/screen.h"

#include <algorithm>
#include <array>

namespace {
constexpr int CELLS = SCREEN_ROWS * SCREEN_COLUMNS;

// Top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
constexpr std::array<uint8_t, 6> SINGLE_FRAME = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
// Keeps the order of SINGLE_FRAME, because scr_box uses the same index for both.
constexpr std::array<uint8_t, 6> DOUBLE_FRAME = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

VideoBuffer& video(Console& console) { return console.machine.video; }

int cursor_cell(Console& console) {
  return video(console).cursor_row() * SCREEN_COLUMNS + video(console).cursor_column();
}

void goto_cell(Console& console, int cell) {
  // A remainder of a negative number is not positive in C++, so CELLS is added and the remainder
  // taken again: -1 becomes 1999, which is (24, 79), and 2000 becomes 0.
  cell = ((cell % CELLS) + CELLS) % CELLS;
  video(console).set_cursor(cell / SCREEN_COLUMNS, cell % SCREEN_COLUMNS);
}
}  // namespace

void scr_clear(Console& console) {
  video(console).set_cursor(0, 0);
  video(console).write_char_attr(' ', 0x07, CELLS);
}

void leave_blank_screen(Console& console) {
  scr_clear(console);
  scr_write(console, " ", 0, 0x07);
}

void scr_goto(Console& console, int row, int column) { video(console).set_cursor(row, column); }

void scr_write(Console& console, std::string_view text, int width, uint8_t attribute) {
  for (char c : text) {
    // Without the cast, codes above 127 would be negative where char is signed.
    const auto character = static_cast<uint8_t>(c);
    if (character == 8) {
      // The step comes before the blank, so the blank lands on the cell stepped back to and the
      // cursor rests there.
      goto_cell(console, cursor_cell(console) - 1);
      video(console).write_char_attr(' ', attribute, 1);
    } else {
      video(console).write_char_attr(character, attribute, 1);
      goto_cell(console, cursor_cell(console) + 1);
    }
  }
  // Counts codes, not cells: "ab" and a code 8 at width 5 are padded with two blanks.
  const int length = static_cast<int>(text.size());
  if (width > length) {
    video(console).write_char_attr(' ', attribute, width - length);
    goto_cell(console, cursor_cell(console) + width - length);
  }
}

void scr_tab(Console& console, int column) {
  const int row = video(console).cursor_row();
  if (video(console).cursor_column() > column) {
    // From the last row the cursor stays on it: the screen does not scroll here.
    video(console).set_cursor(std::min(row + 1, SCREEN_ROWS - 1), column);
  } else {
    video(console).set_cursor(row, column);
  }
}

void scr_newline(Console& console) {
  video(console).teletype('\r');
  video(console).teletype('\n');
}

void scr_repeat(Console& console, uint8_t character, int count, uint8_t attribute) {
  if (count > 0) video(console).write_char_attr(character, attribute, count);
}

void scr_fill(Console& console, int top, int left, int bottom, int right, uint8_t attribute) {
  const int width = right - left + 1;
  int row = bottom;
  // The test stands at the end, so the bottom row is blanked even when top lies below it: top 9
  // and bottom 8 blank row 8 alone.
  do {
    video(console).set_cursor(row, left);
    if (width > 0) video(console).write_char_attr(' ', attribute, width);
    --row;
  } while (row >= top);
  video(console).set_cursor(top, left);
}

void scr_box(Console& console, int row1, int column1, int row2, int column2, int style, uint8_t attribute) {
  const int top = std::min(row1, row2);
  const int bottom = std::max(row1, row2);
  const int left = std::min(column1, column2);
  const int right = std::max(column1, column2);
  const std::array<uint8_t, 6>& frame = style == BOX_DOUBLE ? DOUBLE_FRAME : SINGLE_FRAME;
  VideoBuffer& screen = video(console);
  // Columns 18 and 33 leave 14 cells between the corners. Adjacent or equal columns give 0 or -1,
  // and the horizontal runs are then left out.
  const int inner = right - left - 1;

  screen.set_cursor(top, left);
  screen.write_char_attr(frame[0], attribute, 1);
  if (inner > 0) {
    screen.set_cursor(top, left + 1);
    screen.write_char_attr(frame[1], attribute, inner);
  }
  screen.set_cursor(top, right);
  screen.write_char_attr(frame[2], attribute, 1);
  for (int row = top + 1; row < bottom; ++row) {
    screen.set_cursor(row, left);
    screen.write_char_attr(frame[3], attribute, 1);
    screen.set_cursor(row, right);
    screen.write_char_attr(frame[3], attribute, 1);
  }
  screen.set_cursor(bottom, left);
  screen.write_char_attr(frame[4], attribute, 1);
  if (inner > 0) {
    screen.set_cursor(bottom, left + 1);
    screen.write_char_attr(frame[1], attribute, inner);
  }
  screen.set_cursor(bottom, right);
  screen.write_char_attr(frame[5], attribute, 1);
  // Going by cell lets a box that ends in column 79 leave the cursor at column 0 of the next row,
  // or at (0, 0) from the last cell.
  goto_cell(console, bottom * SCREEN_COLUMNS + right + 1);
}
