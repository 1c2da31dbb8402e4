/*
 * Checks the screen operations against the cells and the cursor of a test machine's video buffer.
 * Most tests first fill the screen or part of it with a known character, so that a cell written by
 * mistake, or one left out, shows. The positions are chosen around the edges: the end of a row,
 * the last cell of the screen and the last row. The final test checks the attributes a display
 * type gives the console.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "tests/fixtures/test_machine.h"

namespace {
struct Cursor {
  int row, column;
  bool operator==(const Cursor&) const = default;
};
Cursor cursor_of(const TestMachine& t) { return {t.machine.video.cursor_row(), t.machine.video.cursor_column()}; }
// Lets a failed expectation print the cursor as (row, column) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Cursor& c) { return out << '(' << c.row << ", " << c.column << ')'; }
}  // namespace

TEST(ScrWrite, WrapsToNextRowAndPadsWithBlanks) {
  TestMachine t;
  scr_clear(t.console);
  t.machine.video.write_char_attr('x', 0x07, 20);  // stale cells the padding must overwrite
  scr_goto(t.console, 5, 78);
  // From column 78, "a" and "b" end row 5 and "c" wraps to (6, 0). Width 10 less three characters
  // leaves seven blanks, in columns 1 to 7.
  scr_write(t.console, "abc", 10, 0x1E);
  EXPECT_EQ(t.character(5, 78), 'a');
  EXPECT_EQ(t.character(5, 79), 'b');
  EXPECT_EQ(t.character(6, 0), 'c');
  EXPECT_EQ(t.row_text(6, 1, 7), std::string(7, ' '));
  for (int column = 1; column <= 7; ++column) EXPECT_EQ(t.attribute(6, column), 0x1E) << column;
  // The first cell after the padding still has the attribute of scr_clear.
  EXPECT_EQ(t.attribute(6, 8), 0x07);
  EXPECT_EQ(cursor_of(t), (Cursor{6, 8}));
}

TEST(ScrWrite, BackspaceStepsBackAndBlanks) {
  // The starts cover a step to the row above, one from the first cell round to the last, and a
  // plain step inside a row.
  const struct {
    Cursor start;
    Cursor blanked;
  } cases[] = {{{7, 0}, {6, 79}}, {{0, 0}, {24, 79}}, {{3, 10}, {3, 9}}};
  for (const auto& c : cases) {
    TestMachine t;
    t.machine.video.set_cursor(0, 0);
    // With every cell an "x", a blank can only come from the backspace.
    t.machine.video.write_char_attr('x', 0x07, SCREEN_ROWS * SCREEN_COLUMNS);
    scr_goto(t.console, c.start.row, c.start.column);
    scr_write(t.console, "\b", 0, 0x1F);
    EXPECT_EQ(t.character(c.blanked.row, c.blanked.column), ' ') << c.start;
    EXPECT_EQ(t.attribute(c.blanked.row, c.blanked.column), 0x1F) << c.start;
    EXPECT_EQ(cursor_of(t), c.blanked) << c.start;
  }
}

TEST(ScrWrite, ContinuesAtTopWithoutScrolling) {
  TestMachine t;
  scr_clear(t.console);
  scr_goto(t.console, 0, 0);
  scr_write(t.console, "top", 0, 0x07);
  scr_goto(t.console, 24, 78);
  // "x" and "y" take the last two cells, and "z" with the three control codes goes on at (0, 0) to
  // (0, 3), over the word "top".
  scr_write(t.console, "xyz\r\n\a", 0, 0x1E);
  EXPECT_EQ(t.row_text(24, 78, 2), "xy");
  // Control codes are glyphs here, not actions.
  EXPECT_EQ(t.row_text(0, 0, 4), "z\r\n\a");
  EXPECT_EQ(cursor_of(t), (Cursor{0, 4}));
  EXPECT_EQ(t.row_text(1, 0, 3), "   ");
}

TEST(ScrWrite, WidthNotAboveLengthWritesNoBlanks) {
  TestMachine t;
  scr_clear(t.console);
  t.machine.video.write_char_attr('x', 0x07, 10);
  // Width 3 is below the four characters: the text is not cut, and the "x" cells after it survive.
  scr_write(t.console, "abcd", 3, 0x1E);
  EXPECT_EQ(t.row_text(0, 0, 6), "abcdxx");
  EXPECT_EQ(cursor_of(t), (Cursor{0, 4}));
}

TEST(ScrTab, MovesToColumnOfThisOrNextRow) {
  // The starts lie beyond, before and exactly on column 20; only the first one changes row.
  const struct {
    Cursor start;
    int column;
    Cursor end;
  } cases[] = {{{22, 55}, 20, {23, 20}}, {{22, 5}, 20, {22, 20}}, {{22, 20}, 20, {22, 20}}};
  for (const auto& c : cases) {
    TestMachine t;
    scr_goto(t.console, c.start.row, c.start.column);
    scr_tab(t.console, c.column);
    EXPECT_EQ(cursor_of(t), c.end) << c.start;
  }
}

TEST(ScrNewline, ScrollsOnLastRow) {
  TestMachine t;
  scr_clear(t.console);
  scr_goto(t.console, 1, 0);
  // A marker on row 1: a single scroll must bring it to row 0.
  scr_write(t.console, "second", 0, 0x07);
  scr_goto(t.console, 24, 40);
  scr_newline(t.console);
  EXPECT_EQ(t.row_text(0, 0, 6), "second");
  EXPECT_EQ(cursor_of(t), (Cursor{24, 0}));
  // Away from the last row, the cursor just goes to the start of the next one.
  scr_goto(t.console, 10, 40);
  scr_newline(t.console);
  EXPECT_EQ(cursor_of(t), (Cursor{11, 0}));
}

TEST(ScrRepeat, RunsOnAndLeavesCursor) {
  TestMachine t;
  scr_clear(t.console);
  scr_goto(t.console, 3, 78);
  // Four characters from column 78 take (3, 78), (3, 79), (4, 0) and (4, 1), so (4, 2) is the
  // first cell that must stay blank.
  scr_repeat(t.console, 0xCD, 4, 0x1F);
  EXPECT_EQ(t.character(3, 79), 0xCD);
  EXPECT_EQ(t.character(4, 1), 0xCD);
  EXPECT_EQ(t.character(4, 2), ' ');
  EXPECT_EQ(cursor_of(t), (Cursor{3, 78}));
}

TEST(ScrFill, BlanksRectangleAndLeavesCursorTopLeft) {
  TestMachine t;
  scr_goto(t.console, 0, 0);
  t.machine.video.write_char_attr('x', 0x07, SCREEN_ROWS * SCREEN_COLUMNS);
  scr_fill(t.console, 2, 3, 4, 6, 0x1E);
  EXPECT_EQ(t.row_text(1, 2, 6), "xxxxxx");
  for (int row = 2; row <= 4; ++row) {
    // The six cells read take in one column on each side of the rectangle, whose own columns are 3
    // to 6.
    EXPECT_EQ(t.row_text(row, 2, 6), "x    x") << row;
    EXPECT_EQ(t.attribute(row, 3), 0x1E);
  }
  EXPECT_EQ(t.row_text(5, 2, 6), "xxxxxx");
  EXPECT_EQ(cursor_of(t), (Cursor{2, 3}));

  scr_fill(t.console, 9, 0, 8, 1, 0x17);  // top below bottom: only the bottom row
  EXPECT_EQ(t.row_text(8, 0, 3), "  x");
  EXPECT_EQ(t.row_text(9, 0, 3), "xxx");
}

TEST(ScrBox, DrawsFrameFromCornersInAnyOrder) {
  TestMachine t;
  scr_goto(t.console, 0, 0);
  t.machine.video.write_char_attr('.', 0x07, SCREEN_ROWS * SCREEN_COLUMNS);
  // The bottom-right corner is given first, so both pairs have to be sorted, into rows 19 to 21
  // and columns 18 to 33.
  scr_box(t.console, 21, 33, 19, 18, BOX_DOUBLE, 0x1E);
  EXPECT_EQ(t.row_text(19, 18, 16), "\xC9" + std::string(14, '\xCD') + "\xBB");
  EXPECT_EQ(t.row_text(20, 18, 16), "\xBA" + std::string(14, '.') + "\xBA");
  EXPECT_EQ(t.row_text(21, 18, 16), "\xC8" + std::string(14, '\xCD') + "\xBC");
  // Reads one column beyond the box on each side, so a line drawn a row too high would show; the
  // next check does the same below.
  EXPECT_EQ(t.row_text(18, 17, 18), std::string(18, '.'));
  EXPECT_EQ(t.row_text(22, 17, 18), std::string(18, '.'));
  EXPECT_EQ(t.attribute(21, 33), 0x1E);
  // The inside keeps the attribute of the fill, not only its character.
  EXPECT_EQ(t.attribute(20, 19), 0x07);
  EXPECT_EQ(cursor_of(t), (Cursor{21, 34}));

  // With two rows there is none between the corners, so the frame has no vertical characters.
  scr_box(t.console, 2, 2, 3, 5, BOX_SINGLE, 0x1F);
  EXPECT_EQ(t.row_text(2, 2, 4), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(t.row_text(3, 2, 4), "\xC0\xC4\xC4\xD9");
}

TEST(ScrClear, BlanksInAttribute7AndHomesCursor) {
  TestMachine t;
  scr_goto(t.console, 0, 0);
  t.machine.video.write_char_attr('x', 0x1E, SCREEN_ROWS * SCREEN_COLUMNS);
  // The cursor is put in the middle because a clear that began there would not start with the
  // first cell.
  scr_goto(t.console, 12, 40);
  scr_clear(t.console);
  EXPECT_EQ(t.row_text(24), std::string(80, ' '));
  EXPECT_EQ(t.attribute(24, 79), 0x07);
  EXPECT_EQ(cursor_of(t), (Cursor{0, 0}));
}

// Types 0 and 5 expect the same four attributes, while 1 and 2 each have a set of their own.
TEST(AttributeRoles, ThreeColourSets) {
  const struct {
    int display_type;
    uint8_t normal, bright, dim, highlight;
  } cases[] = {{1, 0x1E, 0x1F, 0x17, 0x71}, {2, 0x07, 0x05, 0x06, 0x0C}, {0, 0x07, 0x0F, 0x07, 0x70},
               {5, 0x07, 0x0F, 0x07, 0x70}};
  for (const auto& c : cases) {
    TestMachine t;
    set_attribute_roles(t.console, c.display_type);
    EXPECT_EQ(t.console.ATTR_NORMAL, c.normal) << c.display_type;
    EXPECT_EQ(t.console.ATTR_BRIGHT, c.bright) << c.display_type;
    EXPECT_EQ(t.console.ATTR_DIM, c.dim) << c.display_type;
    EXPECT_EQ(t.console.ATTR_HIGHLIGHT, c.highlight) << c.display_type;
  }
}
