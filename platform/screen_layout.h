#pragma once
// Where the 80 x 25 cell screen goes on a terminal of another size:
// - larger: centred, the rest blank;
// - 24 rows and at least 80 columns (the most common default): every row
//   but one that is blank, the lowest such row other than the cursor's; with
//   none blank, the 24 rows around the cursor;
// - smaller: the top left part, and a marker (" 60x20 < 80x25 ") over the
//   lowest blank row in view, or the last row when none is blank.
// A pure function of the terminal's size, which rows are blank and the
// cursor, so the terminal back-end and its tests share it.

#include <array>
#include <string>

#include "platform/video_buffer.h"

struct ScreenLayout {
  /// Terminal row and column of the first screen row shown and of column 0.
  int top = 0;
  int left = 0;
  /// The first screen row shown, and the terminal rows and columns the
  /// screen takes (rows past the left-out row are shown one row higher).
  int first_row = 0;
  int rows = SCREEN_ROWS;
  int columns = SCREEN_COLUMNS;
  /// A blank screen row that is not shown; -1 for none.
  int left_out_row = -1;
  /// The terminal row of the size marker; -1 for none.
  int marker_row = -1;
};

/// Blank rows: every cell a blank (space, 0 or 255) in one attribute.
using BlankRows = std::array<bool, SCREEN_ROWS>;
BlankRows blank_rows(const VideoBuffer& video);

/// cursor_row: the BIOS cursor's row (SCREEN_ROWS or more: no cursor).
ScreenLayout lay_out_screen(int lines, int columns, const BlankRows& blank, int cursor_row);

/// The terminal row that shows the screen row; -1 when it is not shown.
int terminal_row_of(const ScreenLayout& layout, int screen_row);
/// The screen cell under a terminal cell, clamped to the screen.
int screen_row_of(const ScreenLayout& layout, int terminal_row);
int screen_column_of(const ScreenLayout& layout, int terminal_column);

/// " 60x20 < 80x25 ".
std::string size_marker(int lines, int columns);
