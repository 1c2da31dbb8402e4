/*
 * Drives the text console on a test machine and reads back the characters, attributes and cursor
 * it leaves in the video buffer. The cases cover colours, wrapping with scrolling, tabs and the
 * number form.
 */
#include "console/text_console.h"

#include <gtest/gtest.h>

#include "tests/fixtures/test_machine.h"

TEST(TextConsole, ClearsInTheCurrentColoursAndPrintsAtTheCursor) {
  TestMachine t;
  TextConsole text(t.console);
  text_set_colours(text, 15, 1);
  text_clear(text);
  // The bottom right cell shows that the clear reaches the end of the screen: 15 on 1 is 0x1F.
  EXPECT_EQ(t.attribute(24, 79), 0x1F);
  text_goto(text, 4, 17);
  text_set_colours(text, 14, 1);
  text_print(text, "DOS Memory:");
  text_set_colours(text, 10, 1);
  text_print_number(text, 640);
  text_print(text, "K");
  // Both blanks around 640 come from the number form " 640 ".
  EXPECT_EQ(t.row_text(4, 17, 17), "DOS Memory: 640 K");
  EXPECT_EQ(t.attribute(4, 17), 0x1E);
  // Column 28 is 17 plus the 11 characters of the label, the leading blank of the number, so it
  // already has the new colour.
  EXPECT_EQ(t.attribute(4, 28), 0x1A);
  EXPECT_EQ(t.machine.video.cursor_column(), 34);
}

TEST(TextConsole, WrapsWideLinesAndScrollsInTheCurrentColours) {
  TestMachine t;
  TextConsole text(t.console);
  text_clear(text);
  text_goto(text, 0, 0);
  text_print(text, "top");
  text_goto(text, 24, 78);
  text_set_colours(text, 14, 1);
  text_print(text, "abcd");
  // "ab" fills columns 78 and 79 of the bottom row; the wrap after "b" scrolls it up to row 23,
  // and "cd" starts the new row.
  EXPECT_EQ(t.row_text(23, 78, 2), "ab");
  EXPECT_EQ(t.row_text(24, 0, 2), "cd");
  EXPECT_EQ(t.attribute(24, 5), 0x1E);  // the line scrolled in
  EXPECT_NE(t.row_text(0, 0, 3), "top");
  text_print(text, "\r\nnext");
  EXPECT_EQ(t.row_text(24, 0, 4), "next");
  EXPECT_EQ(t.row_text(23, 0, 2), "cd");
}

TEST(TextConsole, TabMovesRightOrToTheNextRow) {
  TestMachine t;
  TextConsole text(t.console);
  text_clear(text);
  text_goto(text, 3, 5);
  text_tab(text, 17);
  EXPECT_EQ(t.machine.video.cursor_row(), 3);
  EXPECT_EQ(t.machine.video.cursor_column(), 17);
  text_goto(text, 3, 30);
  text_tab(text, 17);
  EXPECT_EQ(t.machine.video.cursor_row(), 4);
  EXPECT_EQ(t.machine.video.cursor_column(), 17);
}

TEST(TextConsole, NumbersHaveTheirSignPlaceAndATrailingBlank) {
  TestMachine t;
  TextConsole text(t.console);
  text_clear(text);
  text_print_number(text, 0);
  text_print_number(text, -3);
  text_print_number(text, 1024);
  // The trailing blank of "-3 " and the sign place of " 1024 " make two blanks in a row.
  EXPECT_EQ(t.row_text(0, 0, 11), " 0 -3  1024");
}

TEST(TextConsole, NumberFormAsTextMatchesThePrintedOne) {
  // 32768 and -70000 lie outside the 16-bit range.
  for (const long value : {0L, -3L, 640L, 32768L, -70000L}) {
    TestMachine t;
    TextConsole text(t.console);
    text_print_number(text, value);
    const std::string form = text_number_form(value);
    EXPECT_EQ(t.row_text(0, 0, static_cast<int>(form.size())), form) << value;
  }
  EXPECT_EQ(text_number_form(1024), " 1024 ");
  EXPECT_EQ(text_number_form(-7), "-7 ");
}
