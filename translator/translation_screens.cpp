/*
 * Draws a translation's progress on the console in fixed rows. reading_drawing and reading_dxf
 * blank the screen and write the title, so one of them has to come first; the other steps add
 * their line to what already stands there. The line with the two names is written from the cursor
 * on, which the callers place before.
 */
#include "translator/translation_screens.h"

#include "console/screen.h"

namespace {
constexpr int TITLE_ROW = 1;
constexpr int TITLE_COLUMN = 27;
constexpr int TRANSLATING_ROW = 10;
constexpr int CONVERTING_ROW = 12;
constexpr int SAVING_ROW = 14;
constexpr int STEP_COLUMN = 10;
/// The blanks that clear row 10 from the step column.
constexpr int STEP_LINE_WIDTH = 69;
}  // namespace

void TranslationScreens::show_title() {
  scr_fill(console_, 0, 0, 24, 79, console_.ATTR_NORMAL);
  scr_goto(console_, TITLE_ROW, TITLE_COLUMN);
  scr_write(console_, title_, 0, console_.ATTR_BRIGHT);
}

// Starts at the cursor and relies on each write going on where the one before ended. The file
// names are bright, the words around them normal.
void TranslationScreens::show_translating(std::string_view from, std::string_view to) {
  scr_write(console_, "Translating ", 0, console_.ATTR_NORMAL);
  scr_write(console_, from, 0, console_.ATTR_BRIGHT);
  scr_write(console_, " to ", 0, console_.ATTR_NORMAL);
  scr_write(console_, to, 0, console_.ATTR_BRIGHT);
  scr_write(console_, "...", 0, console_.ATTR_NORMAL);
}

void TranslationScreens::reading_drawing() {
  show_title();
  scr_goto(console_, TRANSLATING_ROW, STEP_COLUMN);
}

void TranslationScreens::writing_dxf(std::string_view drawing_file, std::string_view dxf_file) {
  scr_goto(console_, TRANSLATING_ROW, STEP_COLUMN);
  // Clears what was written on the row while the drawing was read; a longer text would otherwise
  // show behind the new line. The repeat leaves the cursor at the step column.
  scr_repeat(console_, ' ', STEP_LINE_WIDTH, console_.ATTR_NORMAL);
  show_translating(drawing_file, dxf_file);
}

void TranslationScreens::reading_dxf(std::string_view dxf_file, std::string_view drawing_file) {
  show_title();
  scr_goto(console_, TRANSLATING_ROW, STEP_COLUMN);
  show_translating(dxf_file, drawing_file);
}

void TranslationScreens::converting_blocks() {
  scr_goto(console_, CONVERTING_ROW, STEP_COLUMN);
  scr_write(console_, "Converting Blocks...", 0, console_.ATTR_NORMAL);
}

void TranslationScreens::saving_drawing() {
  scr_goto(console_, SAVING_ROW, STEP_COLUMN);
  scr_write(console_, "Saving Plancraft Drawing...", 0, console_.ATTR_NORMAL);
}
