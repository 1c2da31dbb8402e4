/*
 * Checks the key functions against a simulated machine. Events queued on the terminal arrive as
 * the code under test waits, while those pushed into the machine's keyboard or mouse are there at
 * the first poll, which lets a test set up a key and a press together. Where a test checks that no
 * events are left, it proves that the call used up its whole script.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/keys.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "tests/fixtures/test_machine.h"

namespace {
// read_key looks at the mouse only while the console has it marked present, so tests with mouse
// input start from a reset mouse.
struct MouseMachine : TestMachine {
  MouseMachine() {
    int buttons = 0;
    bool present = false;
    mouse_reset(console, buttons, present);
  }
};
}  // namespace

TEST(KbdPoll, CharacterOrScanCodePlus128) {
  TestMachine t;
  EXPECT_EQ(kbd_poll(t.console), key::NONE);
  t.machine.keyboard.push_extended(scan::PAGE_DOWN);
  // A character above 127 must pass unchanged, although 130 could also be read as 128 plus scan
  // code 2.
  t.machine.keyboard.push_character(130);
  t.machine.keyboard.push_extended(scan::F1);
  t.machine.keyboard.push_extended(scan::INSERT);
  EXPECT_EQ(kbd_poll(t.console), 209);
  EXPECT_EQ(kbd_poll(t.console), 130);
  EXPECT_EQ(kbd_poll(t.console), 187);
  EXPECT_EQ(kbd_poll(t.console), 210);
  EXPECT_EQ(kbd_poll(t.console), key::NONE);
}

TEST(KbdWait, WaitsForTheNextKey) {
  TestMachine t;
  // The idle events wake the wait without a key, so kbd_wait has to check again and go on waiting.
  t.terminal.idle().idle().extended(scan::UP);
  EXPECT_EQ(kbd_wait(t.console), key::UP);
  EXPECT_EQ(t.terminal.events_left(), 0u);
  EXPECT_GT(t.terminal.present_count(), 0);
}

TEST(ReadKey, VerticalMotionBecomesArrowsIn64MickeySteps) {
  MouseMachine t;
  t.terminal.motion(0, 64);
  EXPECT_EQ(read_key(t.console, 5), key::DOWN);
  EXPECT_EQ(t.console.motion_rest, 0);

  // 40 mickeys give nothing; the next 24 complete the step.
  t.terminal.motion(0, 40).motion(0, 24);
  // 40 mickeys are 10 units and 24 are 6, together the 16 of one arrow.
  EXPECT_EQ(read_key(t.console, 5), key::DOWN);
  EXPECT_EQ(t.terminal.events_left(), 0u);

  // Up adds 16 to the -17 units, which leaves -1 for the next movement.
  t.terminal.motion(0, -70);
  EXPECT_EQ(read_key(t.console, 5), key::UP);
  EXPECT_EQ(t.console.motion_rest, -1);  // -70 mickeys are -17 units, the rest of -2 mickeys stays with the driver layer

}

TEST(ReadKey, PointerMovedFourRowsDownIsOneDown) {
  MouseMachine t;
  t.terminal.move(40, 3).idle();
  // The mouse starts in the same cell as the terminal's pointer, so that the moves below are
  // measured from row 3.
  t.machine.mouse.hardware_move_to_cell(40, 3);
  int16_t dx = 0, dy = 0, dz = 0;
  int buttons = 0;
  mouse_motion(t.console, dx, dy, dz, buttons);  // start from rest
  // Two rows are too little for an arrow and four are enough, so read_key returns only after the
  // second move.
  t.terminal.move(40, 5).move(40, 7);
  EXPECT_EQ(read_key(t.console, 5), key::DOWN);
  EXPECT_EQ(t.terminal.events_left(), 0u);
}

TEST(ReadKey, ButtonsAndPriorities) {
  MouseMachine t;
  t.terminal.move(10, 3).press(MOUSE_BUTTON_LEFT);
  EXPECT_EQ(read_key(t.console, 4), key::LEFT_BUTTON);
  t.terminal.release(MOUSE_BUTTON_LEFT).press(MOUSE_BUTTON_RIGHT);
  EXPECT_EQ(read_key(t.console, 4), key::RIGHT_BUTTON);
  t.terminal.release(MOUSE_BUTTON_RIGHT);

  // A press replaces an arrow made in the same pass.
  t.machine.mouse.hardware_motion(0, 64);
  // The 64 mickeys alone would give Down. The press wins, and the arrow is not delivered later.
  t.machine.mouse.hardware_press(MOUSE_BUTTON_LEFT);
  EXPECT_EQ(read_key(t.console, 5), key::LEFT_BUTTON);
  t.machine.mouse.hardware_release(MOUSE_BUTTON_LEFT);

  // A key wins over the mouse, which is then not read at all.
  t.machine.mouse.hardware_press(MOUSE_BUTTON_LEFT);
  t.machine.keyboard.push_character('a');
  EXPECT_EQ(read_key(t.console, 5), 'a');
  // The press was left untouched by the read that returned the key, so it is still there for this
  // one.
  EXPECT_EQ(read_key(t.console, 5), key::LEFT_BUTTON);
  t.machine.mouse.hardware_release(MOUSE_BUTTON_LEFT);

  // Modes below 4 ignore the mouse.
  t.terminal.press(MOUSE_BUTTON_LEFT).motion(0, 200).character('z');
  EXPECT_EQ(read_key(t.console, 3), 'z');
}

TEST(ReadKey, ClickReleasedBeforeTheQueryIsLost) {
  MouseMachine t;
  t.terminal.click(MOUSE_BUTTON_LEFT, 5, 5).character('k');
  // The press and release are both seen before the program asks: nothing held.
  t.machine.mouse.hardware_press(MOUSE_BUTTON_LEFT);
  t.machine.mouse.hardware_release(MOUSE_BUTTON_LEFT);
  // Starts as true, so that the false below must come from mouse_pressed, which does not report a
  // button already released.
  bool pressed = true;
  mouse_pressed(t.console, MOUSE_BUTTON_LEFT, pressed);
  EXPECT_FALSE(pressed);
  mouse_pressed(t.console, MOUSE_BUTTON_LEFT, pressed);
  EXPECT_FALSE(pressed);
}

TEST(ReadKey, AWheelNotchIsOneStepWhateverMotionIsLeftOver) {
  const struct {
    // The leftovers stay within 15 units either way, since 16 would make an arrow by themselves.
    int16_t motion_rest;
    int notches;
    std::vector<uint8_t> keys;
  } cases[] = {
      {12, -1, {key::UP}},      // 12 units of downward motion left over
      {-15, 1, {key::DOWN}},
      {15, 1, {key::DOWN}},     // one step, not two
      {0, 2, {key::DOWN, key::DOWN}},
      {-4, -3, {key::UP, key::UP, key::UP}},
  };
  for (const auto& c : cases) {
    // A new machine for each case keeps unread notches and motion out of the next one.
    MouseMachine t;
    t.console.motion_rest = c.motion_rest;
    t.terminal.wheel(c.notches);
    // Several notches arrive as one event, so the later reads must be served from the notches kept
    // in the console.
    for (uint8_t expected : c.keys) EXPECT_EQ(read_key(t.console, 5), expected) << c.motion_rest << " " << c.notches;
    // Notches are counted apart from motion, so the leftover units come out as they went in.
    EXPECT_EQ(t.console.motion_rest, c.motion_rest);
    EXPECT_EQ(t.terminal.events_left(), 0u);
  }

  // Motion read with a notch waits for it; a press with a notch keeps it.
  MouseMachine t;
  t.machine.mouse.hardware_motion(0, 64);
  t.machine.mouse.hardware_wheel(-1);
  // The pass adds 16 units but holds their arrow back because a notch waits. The notch gives Up
  // first, then the stored units give Down.
  EXPECT_EQ(read_key(t.console, 5), key::UP);
  EXPECT_EQ(read_key(t.console, 5), key::DOWN);
  t.machine.mouse.hardware_wheel(1);
  t.machine.mouse.hardware_press(MOUSE_BUTTON_LEFT);
  // The press is returned before the notch, which stays counted and gives Down on the next read.
  EXPECT_EQ(read_key(t.console, 5), key::LEFT_BUTTON);
  t.machine.mouse.hardware_release(MOUSE_BUTTON_LEFT);
  EXPECT_EQ(read_key(t.console, 5), key::DOWN);
  // Mode 4 takes no notch.
  t.machine.mouse.hardware_wheel(1);
  t.terminal.character('x');
  EXPECT_EQ(read_key(t.console, 4), 'x');

  // Notches made before a field opens end nothing in it.
  std::string text;
  uint8_t ended = 0;
  // The notch from the mode 4 check has not been read yet. If edit_line kept it, the field would
  // end with Down before the q arrived.
  t.terminal.type("q").character(key::ENTER);
  edit_line(t.console, "", text, 40, ended, 0x1E);
  EXPECT_EQ(ended, key::ENTER);
  EXPECT_EQ(text, "q");
}

TEST(ReadKey, NoMouseWithoutDriver) {
  TestMachine t(MachineProfile{}, /*terminal_mouse=*/false);
  // Both variables start with the opposite of the expected result, so mouse_reset has to write
  // them.
  int buttons = 9;
  bool present = true;
  mouse_reset(t.console, buttons, present);
  EXPECT_FALSE(present);
  EXPECT_EQ(buttons, 0);
  // The missing driver must be noticed without calling it.
  EXPECT_EQ(t.machine.mouse.calls(), 0);
  t.terminal.press(MOUSE_BUTTON_LEFT).character(13);
  EXPECT_EQ(read_key(t.console, 5), key::ENTER);
}

TEST(EditLine, TypesEditsAndEnds) {
  MouseMachine t;
  scr_clear(t.console);
  scr_goto(t.console, 4, 2);
  std::string text = "AB";
  uint8_t ended = 0;
  // The text goes from ABcd to ABc by Backspace and to AB by Left. Character 3 is below 32 and
  // ignored, Page Up is no ending key and is stored as a character, and 13 ends the edit.
  t.terminal.type("cd").key({8, 14}).extended(scan::LEFT).character(3).extended(scan::PAGE_UP).character(13);
  edit_line(t.console, "Name: ", text, 12, ended, 0x71);
  EXPECT_EQ(ended, key::ENTER);
  EXPECT_EQ(text, std::string("AB") + '\xC9');  // PgUp is the character 201
  EXPECT_EQ(t.row_text(4, 2, 12), "Name: AB\xC9   ");
  EXPECT_EQ(t.attribute(4, 8), 0x71);
  // Start column 2, six columns of prompt and three characters give 11.
  EXPECT_EQ(t.machine.video.cursor_column(), 11);
}

TEST(EditLine, FullTextTakesOnlyBackspaceAndTerminators) {
  MouseMachine t;
  std::string text = "ABCDEFGHIJKL";
  uint8_t ended = 0;
  // At 12 characters x and y are refused; Backspace removes the L and makes room for the z.
  t.terminal.type("xy").character(8).type("z").extended(scan::F1 + 1);
  edit_line(t.console, "", text, 12, ended, 0x1E);
  EXPECT_EQ(text, "ABCDEFGHIJKz");
  EXPECT_EQ(ended, key::F2);
}

TEST(EditLine, ClicksEndWithEscOrEnterAndOldMotionIsDropped) {
  const struct {
    int button;
    uint8_t ended;
  } cases[] = {{MOUSE_BUTTON_RIGHT, key::ESC}, {MOUSE_BUTTON_LEFT, key::ENTER}};
  for (const auto& c : cases) {
    MouseMachine t;
    // 200 mickeys are 50 units, enough to end the field with Down before the q if they were kept.
    t.machine.mouse.hardware_motion(0, 200);  // made before the field opened
    std::string text;
    uint8_t ended = 0;
    t.terminal.type("q").press(c.button);
    edit_line(t.console, "", text, 40, ended, 0x1E);
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(text, "q");
  }
}

TEST(EditLine, EveryTerminatorEnds) {
  // Only extended keys are listed, so the expected code is 128 plus the scan code; ENTER and ESC
  // are characters and have their own tests.
  for (uint8_t scan_code : {scan::F1, uint8_t(scan::F1 + 1), uint8_t(scan::F1 + 2), uint8_t(scan::F1 + 3),
                            scan::DOWN, scan::RIGHT, scan::UP}) {
    TestMachine t;
    std::string text = "a";
    uint8_t ended = 0;
    t.terminal.extended(scan_code);
    edit_line(t.console, "", text, 5, ended, 0x1E);
    EXPECT_EQ(ended, 128 + scan_code);
    EXPECT_EQ(text, "a");
  }
}

TEST(AskYesNo, TakesFourAnswersInEitherCase) {
  const struct {
    std::string keys;
    char answer;
    uint8_t code;
  } cases[] = {{"ay", 'Y', 'Y'}, {"1N", 'N', 'N'}, {"\x1b", 27, 27}, {"\r", 13, 13}};
  TestMachine t;
  for (const auto& c : cases) {
    t.terminal.type(c.keys);
    char answer = 0;
    uint8_t code = 0;
    ask_yes_no(t.console, answer, code);
    EXPECT_EQ(answer, c.answer) << c.keys;
    EXPECT_EQ(code, c.code) << c.keys;
    // The cases share one machine, so a key left over here would answer the next question.
    EXPECT_EQ(t.terminal.events_left(), 0u) << c.keys;
  }
}
