/*
 * Writes text into the cells of the machine's video buffer and moves its cursor explicitly. The
 * cursor lives in the buffer, so each step reads it back from there, while TextConsole adds the
 * colour pair. Printing, tabbing and newlines share next_row, which does the scrolling.
 */
#include "console/text_console.h"

#include <string>

namespace {
VideoBuffer& video(TextConsole& text) { return text.console.machine.video; }

/// Past the last row the screen moves up one line, the new line blank in the current colours.
void next_row(TextConsole& text, int column) {
  const int row = video(text).cursor_row() + 1;
  if (row == SCREEN_ROWS) {
    video(text).scroll_up(1, text_attribute(text));
    video(text).set_cursor(SCREEN_ROWS - 1, column);
  } else {
    video(text).set_cursor(row, column);
  }
}
}  // namespace

uint8_t text_attribute(const TextConsole& text) {
  // Foreground 14 on background 1 gives 0x1E. The masks keep four bits of each, so a foreground of
  // 16 becomes 0 instead of changing the background.
  return static_cast<uint8_t>(((text.background & 0x0F) << 4) | (text.foreground & 0x0F));
}

void text_set_colours(TextConsole& text, int foreground, int background) {
  text.foreground = foreground;
  text.background = background;
}

void text_clear(TextConsole& text) {
  video(text).set_cursor(0, 0);
  video(text).write_char_attr(' ', text_attribute(text), SCREEN_ROWS * SCREEN_COLUMNS);
}

void text_goto(TextConsole& text, int row, int column) { video(text).set_cursor(row, column); }

void text_tab(TextConsole& text, int column) {
  // A cursor exactly on the column stays where it is.
  if (video(text).cursor_column() > column) {
    next_row(text, column);
  } else {
    video(text).set_cursor(video(text).cursor_row(), column);
  }
}

void text_print(TextConsole& text, std::string_view characters) {
  for (const char c : characters) {
    // Where char is signed, codes from 128 up would otherwise be negative.
    const auto character = static_cast<uint8_t>(c);
    const int column = video(text).cursor_column();
    if (character == '\r') {
      video(text).set_cursor(video(text).cursor_row(), 0);
    } else if (character == '\n') {
      // A line feed keeps the column; it takes "\r\n" to reach the start of the next row.
      next_row(text, column);
    } else if (character == 8) {
      if (column > 0) video(text).set_cursor(video(text).cursor_row(), column - 1);
    } else {
      video(text).write_char_attr(character, text_attribute(text), 1);
      // The wrap follows the write at once, so filling the last cell of the bottom row already
      // scrolls the screen.
      if (column + 1 == SCREEN_COLUMNS) {
        next_row(text, 0);
      } else {
        video(text).set_cursor(video(text).cursor_row(), column + 1);
      }
    }
  }
}

void text_newline(TextConsole& text) { next_row(text, 0); }

void text_print_number(TextConsole& text, long value) {
  std::string form = value < 0 ? "-" : " ";
  form += std::to_string(value < 0 ? -value : value);
  form += ' ';
  text_print(text, form);
}

// Repeats the steps of text_print_number, so a change of the form belongs in both.
std::string text_number_form(long value) {
  std::string form = value < 0 ? "-" : " ";
  form += std::to_string(value < 0 ? -value : value);
  form += ' ';
  return form;
}
