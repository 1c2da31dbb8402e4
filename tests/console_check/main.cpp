// A test-only program that shows the console stack at work in a real
// terminal: a double frame, code page 437 glyphs, the colours, a highlighted
// line, an input field, and the key code of every key, click and mouse step.
// The end-to-end tests drive it in tmux.
//
// Keys: INSERT edits the field, ESC ends. For the restore tests Ctrl-X
// writes to standard error and calls exit(3), Ctrl-T throws an exception
// nobody catches, Ctrl-V raises SIGSEGV.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "platform/curses_terminal.h"
#include "platform/machine.h"

namespace {
// An attribute holds the background in its high four bits and the foreground in its low four: 0x1E
// is yellow on blue.
constexpr uint8_t FRAME = 0x1E;
constexpr uint8_t TITLE = 0x1F;
constexpr uint8_t HIGHLIGHT = 0x71;
constexpr uint8_t STATUS = 0x70;
constexpr int FIELD_ROW = 11;
constexpr int FIELD_COLUMN = 10;
constexpr int FIELD_LENGTH = 12;
// Twelve codes of at most three digits, each with a space, and the 10 characters of "Last keys:"
// make 58 columns, so the line fits its width of 72.
constexpr size_t KEYS_SHOWN = 12;

constexpr uint8_t CTRL_T = 20;
constexpr uint8_t CTRL_V = 22;
constexpr uint8_t CTRL_X = 24;

// Callers pass width 0 for text written once and a fixed width for lines whose text changes length
// between writes.
void write_at(Console& console, int row, int column, const std::string& text, int width, uint8_t attribute) {
  scr_goto(console, row, column);
  scr_write(console, text, width, attribute);
}

// The fill takes in rows 0 to 24 and columns 0 to 79, so it must come before the box and the texts
// or it would cover them.
void draw_screen(Console& console, const std::string& field) {
  scr_clear(console);
  scr_fill(console, 0, 0, 24, 79, FRAME);
  scr_box(console, 1, 2, 3, 77, BOX_DOUBLE, FRAME);
  write_at(console, 2, 30, "Plancraft console check", 0, TITLE);
  // é ü £ ß ± § ☺ ♥ ░▒▓ █ ┌─┐ ⌂ ▲▼
  write_at(console, 5, 4,
           "Glyphs: \x82 \x81 \x9c \xe1 \xf1 \x15 \x01 \x03 \xb0\xb1\xb2 \xdb \xda\xc4\xbf \x7f \x1e\x1f", 0, FRAME);
  write_at(console, 7, 4, " Highlighted line (blue on grey)", 72, HIGHLIGHT);
  write_at(console, 9, 4, "Colours:", 0, FRAME);
  for (int background = 0; background < 16; ++background) {
    // Background and foreground add up to 15, an odd sum, so the two never match and the digit
    // stays readable: background 1 gives foreground 14, attribute 0x1E.
    const auto attribute = static_cast<uint8_t>(background << 4 | (15 - background));
    const char digit = "0123456789ABCDEF"[background];
    write_at(console, 9, 14 + 2 * background, std::string(1, digit), 2, attribute);
  }
  write_at(console, FIELD_ROW, 4, "Name:", 0, TITLE);
  write_at(console, FIELD_ROW, FIELD_COLUMN, field, FIELD_LENGTH, HIGHLIGHT);
  write_at(console, 24, 0, " ESC quit   INSERT edit the field   keys, clicks and mouse motion show codes", 80,
           STATUS);
}

std::string codes_text(const std::deque<int>& codes) {
  std::string text = "Last keys:";
  for (int code : codes) text += " " + std::to_string(code);
  return text;
}

// The edit changes field in place and returns the key that ended it. The pointer is hidden again
// before the result line is drawn.
void edit_field(Console& console, std::string& field) {
  write_at(console, 15, 4, "Editing the field", 72, FRAME);
  scr_goto(console, FIELD_ROW, FIELD_COLUMN);
  uint8_t ending_key = 0;
  mouse_show(console);
  edit_line(console, "", field, FIELD_LENGTH, ending_key, HIGHLIGHT);
  mouse_hide(console);
  write_at(console, 15, 4, "Field: " + field + " (ended by " + std::to_string(ending_key) + ")", 72, FRAME);
}

void run_test_hook(uint8_t code) {
  switch (code) {
    case CTRL_X:
      std::fputs("console_check: exit(3) as asked\n", stderr);
      // std::exit runs the atexit handlers and static destructors but does not destroy the locals
      // of main, the terminal among them.
      std::exit(3);
    case CTRL_T: throw std::runtime_error("console_check: an exception nobody catches");
    case CTRL_V: std::raise(SIGSEGV); break;
    default: break;
  }
}
}  // namespace

int main() {
  std::string error;
  const auto terminal = open_curses_terminal(error);
  if (!terminal) {
    std::fprintf(stderr, "console_check: %s\n", error.c_str());
    return 1;
  }
  // The machine refers to the terminal and the console to the machine, so they are declared in
  // this order and destroyed in the reverse one.
  Machine machine(profile_from_environment(), *terminal);
  Console console(machine);
  int buttons = 0;
  bool present = false;
  mouse_reset(console, buttons, present);
  if (present) mouse_text_pointer(console);

  std::string field;
  std::deque<int> codes;
  draw_screen(console, field);
  write_at(console, 13, 4, "Key:", 20, TITLE);
  write_at(console, 17, 4, present ? "Mouse: present" : "Mouse: none", 0, FRAME);
  for (;;) {
    // "Key: " takes five columns from column 4, so the cursor waits at column 9, where the code is
    // written.
    scr_goto(console, 13, 9);
    // The pointer is shown just for the wait, so the writes further down find it hidden.
    if (present) mouse_show(console);
    const uint8_t code = read_key(console, READ_KEY_WITH_MOTION);
    if (present) mouse_hide(console);
    // ESC leaves before the hooks and the echo, so its code is not listed.
    if (code == key::ESC) break;
    run_test_hook(code);
    write_at(console, 13, 4, "Key: " + std::to_string(code), 20, TITLE);
    codes.push_back(code);
    if (codes.size() > KEYS_SHOWN) codes.pop_front();
    write_at(console, 14, 4, codes_text(codes), 72, FRAME);
    if (present) {
      int column = 0, row = 0, held = 0;
      // mouse_cell gives the column before the row, while write_at takes the row first.
      mouse_cell(console, column, row, held);
      write_at(console, 17, 4,
               "Mouse: column " + std::to_string(column) + " row " + std::to_string(row) + " buttons " +
                   std::to_string(held),
               40, FRAME);
    }
    if (code == key::INSERT) edit_field(console, field);
  }
  return 0;
}
