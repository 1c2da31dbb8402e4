#pragma once
// Screen output through the video services of display page 0. Every
// operation starts at the cursor; positions are (row, column) from 0.

#include <cstdint>
#include <string_view>

#include "console/console.h"

constexpr int BOX_SINGLE = 1;
constexpr int BOX_DOUBLE = 2;

/// 2000 blanks in attribute 7 from (0, 0); the cursor ends at (0, 0).
void scr_clear(Console& console);
/// The screen a program leaves behind when it ends: blank in attribute 7,
/// with one blank written, so the cursor rests at row 0, column 1.
void leave_blank_screen(Console& console);
void scr_goto(Console& console, int row, int column);
/// Writes the text from the cursor, then pads with blanks to the width. Code 8
/// steps back and blanks a cell; every other code is written as its glyph.
/// The screen never scrolls: past (24, 79) the text continues at (0, 0).
void scr_write(Console& console, std::string_view text, int width, uint8_t attribute);
/// Past the column: that column of the next row; otherwise of this row.
void scr_tab(Console& console, int column);
/// Carriage return and line feed, scrolling up on the last row.
void scr_newline(Console& console);
/// The character count times from the cursor; the cursor does not move.
void scr_repeat(Console& console, uint8_t character, int count, uint8_t attribute);
/// Blanks the rectangle from the bottom row up; the cursor ends at (top, left).
void scr_fill(Console& console, int top, int left, int bottom, int right, uint8_t attribute);
/// A frame with corners at the two cells in any order; the inside is left
/// alone and the cursor ends just right of the bottom-right corner.
void scr_box(Console& console, int row1, int column1, int row2, int column2, int style, uint8_t attribute);
