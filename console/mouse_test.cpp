/*
 * Checks the mouse services on a simulated driver whose hardware_ calls play the part of the
 * user's hand. Most tests reset the mouse first, as a program must, then feed in motion, presses
 * or notches and read them back through the services or the driver. Counters and remainders carry
 * over from one step to the next, so the order of the steps within a test matters.
 */
#include "console/mouse.h"

#include <gtest/gtest.h>

#include "tests/fixtures/test_machine.h"

TEST(MouseReset, WithAndWithoutDriver) {
  MachineProfile no_driver;
  no_driver.mouse_installed = false;
  TestMachine without(no_driver);
  int buttons = 5;
  // present starts true, so the reset has to clear it.
  bool present = true;
  mouse_reset(without.console, buttons, present);
  EXPECT_FALSE(present);
  EXPECT_FALSE(without.console.mouse_present);
  // Without an interrupt vector there is nothing to call, so the driver must not be entered even
  // once.
  EXPECT_EQ(without.machine.mouse.calls(), 0);

  TestMachine with;
  mouse_reset(with.console, buttons, present);
  EXPECT_TRUE(present);
  EXPECT_TRUE(with.console.mouse_present);
  EXPECT_EQ(buttons, 2);
  EXPECT_FALSE(with.machine.mouse.pointer_visible());  // hidden until a dialog shows it
}

TEST(MouseCell, PointsToCellsAndBack) {
  TestMachine t;
  int buttons = 0;
  bool present = false;
  mouse_reset(t.console, buttons, present);
  // The last point of a 640 by 200 screen: 639 / 8 is 79 and 199 / 8 is 24.
  t.machine.mouse.set_position(639, 199);
  int column = 0, row = 0;
  mouse_cell(t.console, column, row, buttons);
  EXPECT_EQ(column, 79);
  EXPECT_EQ(row, 24);
  mouse_move_to(t.console, 79, 24);
  int x = 0, y = 0;
  t.machine.mouse.position_and_buttons(x, y, buttons);
  // Going back gives the upper left point of the cell, 79 * 8 and 24 * 8, not the point it was
  // read from.
  EXPECT_EQ(x, 632);
  EXPECT_EQ(y, 192);
}

TEST(MouseMotion, ReportsQuartersAndKeepsRemainders) {
  TestMachine t;
  int buttons = 0;
  bool present = false;
  mouse_reset(t.console, buttons, present);
  // dz starts at 9 to show that a call without wheel motion writes 0.
  int16_t dx = 0, dy = 0, dz = 9;
  // Three mickeys come in each round. The sums are 3, then 3 + 3 = 6, then 2 + 3 = 5, giving 0, 1
  // and 1 units with 3, 2 and 1 left over.
  const int16_t expected_dy[] = {0, 1, 1};
  const int16_t expected_rest[] = {3, 2, 1};
  for (int i = 0; i < 3; ++i) {
    t.machine.mouse.hardware_motion(0, 3);
    mouse_motion(t.console, dx, dy, dz, buttons);
    EXPECT_EQ(dy, expected_dy[i]) << i;
    EXPECT_EQ(t.console.mouse_rest_y, expected_rest[i]) << i;
    EXPECT_EQ(dz, 0);
  }
  t.machine.mouse.hardware_motion(-8, 0);
  t.console.mouse_rest_x = 1;
  mouse_motion(t.console, dx, dy, dz, buttons);
  EXPECT_EQ(dx, -1);  // -7 gives -1 and keeps -3
  EXPECT_EQ(t.console.mouse_rest_x, -3);
}

TEST(MouseDriverReports, ThePointerIsWhereTheTerminalReportsIt) {
  TestMachine t;
  int buttons = 0;
  bool present = false;
  mouse_reset(t.console, buttons, present);
  MouseDriver& mouse = t.machine.mouse;
  int16_t dx = 0, dy = 0;
  mouse.hardware_move_to_cell(10, 5);
  // Reading empties the counters, so the later reads count only what happens after this point.
  mouse.motion_counters(dx, dy);
  mouse_move_to(t.console, 40, 20);  // the program puts the pointer elsewhere

  // A release or wheel notch on the cell reported last is no motion.
  mouse.hardware_move_to_cell(10, 5);
  mouse.hardware_release(MOUSE_BUTTON_LEFT);
  EXPECT_EQ(std::make_pair(mouse.pointer_column(), mouse.pointer_row()), std::make_pair(40, 20));
  // A press on it puts the pointer there without motion.
  mouse.hardware_press_at_cell(MOUSE_BUTTON_LEFT, 10, 5);
  EXPECT_EQ(std::make_pair(mouse.pointer_column(), mouse.pointer_row()), std::make_pair(10, 5));
  mouse.motion_counters(dx, dy);
  EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(int16_t{0}, int16_t{0}));
  bool pressed = false;
  // The press was counted and the button is still held, the two things mouse_pressed asks for.
  mouse_pressed(t.console, MOUSE_BUTTON_LEFT, pressed);
  EXPECT_TRUE(pressed);

  // Motion counts from the cell reported last, not from where the program
  // put the pointer.
  mouse_move_to(t.console, 40, 20);
  mouse.hardware_move_to_cell(12, 6);
  EXPECT_EQ(std::make_pair(mouse.pointer_column(), mouse.pointer_row()), std::make_pair(12, 6));
  mouse.motion_counters(dx, dy);
  // From cell (10, 5) to (12, 6) is two columns of 8 mickeys and one row of 16. Counted from (40,
  // 20) both values would be negative.
  EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(int16_t{2 * 8}, int16_t{16}));

  // The wheel counts notches, apart from the motion.
  mouse.hardware_wheel(2);
  mouse.hardware_wheel(-3);
  int16_t dz = 0;
  mouse_motion(t.console, dx, dy, dz, buttons);
  // The motion was already taken by the read above, so only the notches are left: 2 - 3 is -1.
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(dz, -1);
  mouse_motion(t.console, dx, dy, dz, buttons);
  EXPECT_EQ(dz, 0);
}

TEST(MouseTextPointer, SwapsAttributeByExclusiveOr) {
  TestMachine t;
  int buttons = 0;
  bool present = false;
  mouse_reset(t.console, buttons, present);
  mouse_text_pointer(t.console);
  const uint16_t cell = 0x1E41;  // 'A' in yellow on blue
  // The pointer is drawn as the driver does it: the cell is ANDed with the screen mask, then
  // exclusive-ored with the cursor mask.
  const uint16_t shown = (cell & t.machine.mouse.screen_mask()) ^ t.machine.mouse.cursor_mask();
  EXPECT_EQ(shown & 0xFF, 0x41);
  EXPECT_EQ(shown >> 8, 0x1E ^ 0x77);
  mouse_show(t.console);
  EXPECT_TRUE(t.machine.mouse.pointer_visible());
  // Two hides need two shows: after the first show one hide is still open and the pointer stays
  // hidden.
  mouse_hide(t.console);
  mouse_hide(t.console);
  mouse_show(t.console);
  EXPECT_FALSE(t.machine.mouse.pointer_visible());  // the driver counts the hides
  mouse_show(t.console);
  EXPECT_TRUE(t.machine.mouse.pointer_visible());
}
