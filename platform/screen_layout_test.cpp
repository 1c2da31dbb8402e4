/*
 * Checks the layout for larger, 24-row and smaller terminals. Most cases build blank flags with
 * blank_except, lay out a screen and compare the rows that shown_rows collects with an expected
 * range. Because shown_rows also maps each visible row back, those comparisons test that the two
 * row mappings are inverses.
 */
#include "platform/screen_layout.h"

#include <gtest/gtest.h>

namespace {
// The arguments are the rows that hold text, so an empty list means a screen that is blank
// throughout.
BlankRows blank_except(std::initializer_list<int> text_rows) {
  BlankRows blank;
  // The array's elements start out indeterminate, so the fill has to come before the text rows are
  // cleared.
  blank.fill(true);
  for (int row : text_rows) blank[static_cast<size_t>(row)] = false;
  return blank;
}

/// The screen row each terminal row shows.
std::vector<int> shown_rows(const ScreenLayout& layout) {
  std::vector<int> rows;
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    if (const int terminal = terminal_row_of(layout, r); terminal >= 0) {
      EXPECT_EQ(screen_row_of(layout, terminal), r);  // a press there lands on that row
      rows.push_back(r);
    }
  }
  return rows;
}

std::vector<int> range(int first, int last) {
  std::vector<int> rows;
  for (int r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}
}  // namespace

TEST(ScreenLayout, LargerTerminalsCentreTheScreen) {
  const ScreenLayout layout = lay_out_screen(40, 120, blank_except({}), 5);
  // (40 - 25) / 2 drops the half row and gives 7; (120 - 80) / 2 gives 20.
  EXPECT_EQ(layout.top, 7);
  EXPECT_EQ(layout.left, 20);
  EXPECT_EQ(layout.marker_row, -1);
  EXPECT_EQ(shown_rows(layout), range(0, 24));
  EXPECT_EQ(terminal_row_of(layout, 0), 7);
  EXPECT_EQ(screen_column_of(layout, 20), 0);
  EXPECT_EQ(screen_column_of(layout, 5), 0);     // left of the screen: its first column
  EXPECT_EQ(screen_column_of(layout, 119), 79);
  // 39 - 7 is 32, below the screen, so it is clamped to row 24.
  EXPECT_EQ(screen_row_of(layout, 39), 24);
  const ScreenLayout exact = lay_out_screen(25, 80, blank_except({}), 5);
  EXPECT_EQ(exact.top + exact.left, 0);
}

TEST(ScreenLayout, TwentyFourRowsLeaveOutABlankRowOrFollowTheCursor) {
  const std::vector<int> all_but_24 = range(0, 23), all_but_0 = range(1, 24);
  std::vector<int> all_but_21 = range(0, 20), all_but_20 = range(0, 19);
  all_but_21.insert(all_but_21.end(), {22, 23, 24});
  all_but_20.insert(all_but_20.end(), {21, 22, 23, 24});
  const struct {
    const char* what;
    BlankRows blank;
    int cursor_row;
    std::vector<int> shown;
  } cases[] = {
      {"the last row blank", blank_except({1, 5, 23}), 5, all_but_24},
      {"the lowest blank row that is not the cursor's", blank_except({1, 22, 23, 24}), 21, all_but_20},
      {"a row in the middle", blank_except({0, 1, 22, 23, 24}), 5, all_but_21},
  };
  for (const auto& c : cases) {
    const ScreenLayout layout = lay_out_screen(24, 80, c.blank, c.cursor_row);
    // In the second case rows 24 to 22 hold text and 21 has the cursor, so the search goes on to
    // row 20.
    EXPECT_EQ(shown_rows(layout), c.shown) << c.what;
    EXPECT_EQ(layout.marker_row, -1) << c.what;
  }
  // Value-initialised to false: every row holds text, so the cursor alone decides which 24 rows
  // show.
  BlankRows none{};
  EXPECT_EQ(shown_rows(lay_out_screen(24, 80, none, 10)), all_but_24);
  EXPECT_EQ(shown_rows(lay_out_screen(24, 80, none, 24)), all_but_0);
  // Row 23 would fit at the bottom of rows 0 to 23, but the view moves down one so that row 24
  // shows below it.
  EXPECT_EQ(shown_rows(lay_out_screen(24, 80, none, 23)), all_but_0);
  EXPECT_EQ(shown_rows(lay_out_screen(24, 80, none, SCREEN_ROWS)), all_but_24);  // no cursor
  EXPECT_EQ(lay_out_screen(24, 100, none, 10).left, 10);
}

TEST(ScreenLayout, SmallerTerminalsShowTheTopLeftAndTheMarkerOverABlankRow) {
  const ScreenLayout layout = lay_out_screen(20, 60, blank_except({17, 18, 19}), 3);
  EXPECT_EQ(shown_rows(layout), range(0, 19));
  EXPECT_EQ(layout.columns, 60);
  // Rows 19 to 17 hold text, so the upward search stops at 16.
  EXPECT_EQ(layout.marker_row, 16);
  EXPECT_EQ(lay_out_screen(20, 60, blank_except({}), 3).marker_row, 19);
  BlankRows none{};
  EXPECT_EQ(lay_out_screen(20, 60, none, 3).marker_row, 19);        // none blank: the last row
  EXPECT_EQ(lay_out_screen(24, 79, blank_except({}), 3).rows, 24);  // too narrow: the marker too
  EXPECT_EQ(lay_out_screen(24, 79, blank_except({}), 3).marker_row, 23);
  EXPECT_EQ(size_marker(20, 60), " 60x20 < 80x25 ");
}
