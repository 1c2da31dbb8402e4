#pragma once
// The 80 x 25 text screen of display page 0: one cell per position holding a
// code page 437 character and an attribute byte, and the BIOS cursor. This
// buffer is the truth; a terminal back-end only copies it out.

#include <array>
#include <cstdint>

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

class VideoBuffer {
 public:
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  /// Video BIOS function 02h. Columns are clamped to the screen; a row past
  /// the last one puts the cursor off the screen (row 25), where the PC shows
  /// no cursor and writes nothing that can be seen.
  void set_cursor(int row, int column);
  bool cursor_on_screen() const { return cursor_row_ < SCREEN_ROWS; }

  /// Function 09h: writes the character with the attribute count times from
  /// the cursor, running on to the next row past column 79 and to row 0 past
  /// the last row. The cursor does not move. Off the screen nothing is written.
  void write_char_attr(uint8_t character, uint8_t attribute, int count);

  /// Function 0Eh: writes the character at the cursor keeping the cell's
  /// attribute and advances; CR, LF, BS and BEL act as controls; the screen
  /// scrolls up one line past the last row.
  void teletype(uint8_t character);

  /// Function 06h over the whole screen: moves every row up by lines and fills
  /// the freed rows with blanks in the attribute.
  void scroll_up(int lines, uint8_t attribute);

  /// Function 0Fh / 00h: the current video mode (3 colour text, 7 monochrome).
  int mode() const { return mode_; }
  void set_mode(int mode) { mode_ = mode; }

  /// Changes whenever a cell or the cursor really changes, so a back-end can
  /// tell whether anything needs to be drawn again.
  uint64_t generation() const { return generation_; }

 private:
  static int index(int row, int column) { return row * SCREEN_COLUMNS + column; }
  void put(int row, int column, Cell cell);

  std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  int mode_ = 3;
  uint64_t generation_ = 1;
};
