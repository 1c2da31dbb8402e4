#pragma once
// The run time's text console of the plain programs (breakpl, checkpl): a
// teletype over the cell screen with a current colour pair. Printing starts
// at the cursor, wraps past column 79 and scrolls the screen up past the last
// row; the line scrolled in takes the current colour. No attribute roles: the
// colours are the program's own (7 on 0 until it sets others).

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

struct TextConsole {
  explicit TextConsole(Console& text_console) : console(text_console) {}

  Console& console;
  int foreground = 7;
  int background = 0;
};

/// Attribute byte of the current colour pair: 16 x background + foreground.
uint8_t text_attribute(const TextConsole& text);
void text_set_colours(TextConsole& text, int foreground, int background);
/// Every cell blank in the current colours; the cursor at (0, 0).
void text_clear(TextConsole& text);
void text_goto(TextConsole& text, int row, int column);
/// To the column on this row; when the cursor is already past it, to the
/// column of the next row (scrolling on the last row).
void text_tab(TextConsole& text, int column);
/// Prints the text in the current colours. CR and LF are controls, BS steps
/// back one cell on the row, every other code is written as its glyph.
void text_print(TextConsole& text, std::string_view characters);
/// To column 0 of the next row, scrolling up on the last row.
void text_newline(TextConsole& text);
/// The run time's number form: a blank (or the minus sign) in front, the
/// digits, one blank after: " 640 ", "-3 ".
void text_print_number(TextConsole& text, long value);
/// The number form of text_print_number as a text, for values that are
/// built before they are printed.
std::string text_number_form(long value);
