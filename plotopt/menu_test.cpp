/*
 * Drives the whole menu program through scripted input and checks the screen between the keys.
 * Each test queues keys, mouse events and then-steps first; the steps run at their place in the
 * script once optimizer_menu is called. A script has to end with item 4, because after a
 * successful start-up the menu returns on nothing else. The last test also covers the start-up
 * that fails for lack of memory.
 */
#include "plotopt/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/fixtures/optimizer_session.h"

namespace {
constexpr uint8_t NORMAL = 0x1E, BRIGHT = 0x1F, DIM = 0x17, HIGHLIGHT = 0x71;

const char* const ITEMS[] = {"1. Optimize a Plancraft drawing.", "2. Optimize several Plancraft drawings.",
                             "3. Display Plancraft drawings on disk.", "4. Stop the program."};

/// The items drawn highlighted, 1 to 4.
std::vector<int> highlighted(const OptimizerSession& s) {
  // Item k stands on row 5 + k, so rows 6 to 9 are probed at the first text column. A list of one
  // entry also proves that the previous highlight was taken off.
  std::vector<int> items;
  for (int k = 1; k <= 4; ++k) {
    if (s.attribute(5 + k, 20) == HIGHLIGHT) items.push_back(k);
  }
  return items;
}

void stop(OptimizerSession& s) { s.script().character('4').character(key::ENTER); }

// Call this after the script is complete. A script not used to its end would mean that some of the
// queued checks never ran.
void run_menu(OptimizerSession& s) {
  EXPECT_EQ(optimizer_menu(*s.o), OptimizerEnd::STOPPED);
  s.expect_script_done();
}
}  // namespace

TEST(OptimizerMenu, ScreenAndTheKeysThatOnlyMoveTheHighlightOrDoNothing) {
  OptimizerSession s;
  s.start(OptimizerSession::profile(), true, false);
  // Declared outside the steps because the first one stores the value and a later one compares it.
  uint64_t generation = 0;
  s.then([&] {
    EXPECT_EQ(s.row(1, 21, 38), "Plancraft Plotter Optimization Program");
    EXPECT_EQ(s.attribute(1, 21), BRIGHT);
    EXPECT_EQ(s.attribute(0, 0), BRIGHT);  // the whole screen is blanked bright
    EXPECT_EQ(s.attribute(24, 79), BRIGHT);
    EXPECT_EQ(s.row(4, 15, 3), "\xC9\xCD\xCD");
    EXPECT_EQ(s.row(11, 63, 3), "\xCD\xCD\xBC");
    EXPECT_EQ(s.attribute(4, 15), DIM);
    for (int k = 1; k <= 4; ++k) {
      const std::string text = ITEMS[k - 1];
      EXPECT_EQ(s.row(5 + k, 20, static_cast<int>(text.size())), text);
      EXPECT_EQ(s.attribute(5 + k, 20), k == 1 ? HIGHLIGHT : NORMAL);
    }
    // Item 1 is 32 characters long and fills columns 20 to 51, so column 52 is the first one past
    // it.
    EXPECT_EQ(s.attribute(6, 20 + 32), BRIGHT);  // the highlight ends with the text
    EXPECT_EQ(s.row(14, 20, 35), "Use ARROW keys to select a command.");
    EXPECT_EQ(s.row(15, 20, 35), "Press \"ENTER\" to issue the command.");
    EXPECT_EQ(s.attribute(15, 20), DIM);
    EXPECT_EQ(s.cursor_row(), 6);
    EXPECT_EQ(s.cursor_column(), 20);
    generation = s.m->machine.video.generation();
  });
  // Up on item 1, the right button, digits of no item, ESC and F1: nothing is redrawn.
  s.script().extended(scan::UP).press(MOUSE_BUTTON_RIGHT).release(MOUSE_BUTTON_RIGHT);
  s.script().character('5').character('0').character(key::ESC).extended(scan::F1);
  // An equal generation shows that the screen was not written at all, which comparing its text
  // could not tell from a redraw of the same picture.
  s.then([&] { EXPECT_EQ(s.m->machine.video.generation(), generation); });
  // A digit highlights its item without running it.
  s.script().character('3');
  s.then([&] {
    EXPECT_EQ(highlighted(s), std::vector<int>{3});
    EXPECT_EQ(s.row(8, 20, 38), ITEMS[2]);  // still the menu
    EXPECT_EQ(s.cursor_row(), 8);
  });
  // From item 3 the first key reaches item 4 and the second has to stay there.
  s.script().extended(scan::DOWN).extended(scan::DOWN);  // no wrap at the bottom
  s.then([&] { EXPECT_EQ(highlighted(s), std::vector<int>{4}); });
  // From item 4 three keys reach item 1 and the fourth has to stay there.
  s.script().extended(scan::UP).extended(scan::UP).extended(scan::UP).extended(scan::UP);  // nor at the top
  s.then([&] { EXPECT_EQ(highlighted(s), std::vector<int>{1}); });
  stop(s);
  run_menu(s);
  // From here on the program has ended, so these lines check the screen and memory it leaves
  // behind.
  EXPECT_TRUE(s.blank_rows(0, 24));
  EXPECT_EQ(s.attribute(8, 20), 0x07);
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_column(), 1);
  EXPECT_EQ(s.m->machine.ems.free_pages(), 40);  // expanded memory given back
}

TEST(OptimizerMenu, ItemsOneToThreeComeBackToTheWholeMenuWithoutTheMotionMadeMeanwhile) {
  OptimizerSession s;
  s.drawing("A.PL2", plot_lines(1));
  s.start(OptimizerSession::profile(), true, false);
  s.script().character(key::ENTER);  // item 1
  s.then([&] { EXPECT_EQ(s.row(10, 10, 27), "Enter the input file name: "); });
  s.script().character(key::ESC);
  s.then([&] {
    EXPECT_EQ(highlighted(s), std::vector<int>{1});
    EXPECT_EQ(s.row(14, 20, 35), "Use ARROW keys to select a command.");
  });
  s.script().character('3').press(MOUSE_BUTTON_LEFT).release(MOUSE_BUTTON_LEFT);  // the left button runs item 3
  s.then([&] { EXPECT_EQ(s.row(9, 5, 23), "Default Drive and Path:"); });
  // Unless the menu discards it, this downward motion would still be pending when the listing
  // closes and could move the highlight off item 3.
  s.script().motion(0, 4 * 64).extended(scan::F1);  // motion in the listing
  s.then([&] { EXPECT_EQ(s.row(5, 0, 5), "A.PL2"); });
  s.script().character(key::ENTER);
  // The idle turns let the menu poll its input before the check, so leftover motion would have had
  // time to show.
  s.script().idle().idle();
  s.then([&] {
    EXPECT_EQ(highlighted(s), std::vector<int>{3});  // the motion moved nothing
    EXPECT_EQ(s.attribute(0, 0), BRIGHT);
  });
  s.script().character('2').character(key::ENTER);  // item 2
  s.then([&] { EXPECT_EQ(s.row(9, 5, 23), "Default Drive and Path:"); });
  s.script().character(key::ESC);
  s.then([&] { EXPECT_EQ(highlighted(s), std::vector<int>{2}); });
  stop(s);
  run_menu(s);
}

TEST(OptimizerStartup, ColoursFromTheVideoModeAndNotEnoughMemoryEndsTheProgram) {
  const struct {
    // Modes 3 and 7 share one set of attributes; mode 2 gets another, in which normal and dim are
    // the same.
    int video_mode;
    uint8_t normal, bright, dim, highlight;
  } modes[] = {{3, 0x1E, 0x1F, 0x17, 0x71}, {7, 0x1E, 0x1F, 0x17, 0x71}, {2, 0x07, 0x0F, 0x07, 0x70}};
  for (const auto& c : modes) {
    OptimizerSession s;
    MachineProfile profile = OptimizerSession::profile();
    profile.video_mode = c.video_mode;
    s.start(profile, true, false);
    stop(s);
    run_menu(s);
    const Console& console = s.m->console;
    // Widened to int, the four attributes print as numbers in a failure message rather than as
    // characters.
    EXPECT_EQ(std::vector<int>({console.ATTR_NORMAL, console.ATTR_BRIGHT, console.ATTR_DIM, console.ATTR_HIGHLIGHT}),
              std::vector<int>({c.normal, c.bright, c.dim, c.highlight}))
        << c.video_mode;
    EXPECT_TRUE(console.mouse_present);
  }

  OptimizerSession s;
  MachineProfile profile = OptimizerSession::profile();
  // Both sources of memory are cut: no expanded memory, and too little conventional memory for
  // start-up to succeed. No script is needed, since the program ends before the menu reads a key.
  profile.expanded_memory_present = false;
  profile.conventional_free_bytes = 50000;
  s.start(profile, false, false);
  EXPECT_EQ(optimizer_menu(*s.o), OptimizerEnd::NO_MEMORY);
  EXPECT_EQ(s.row(0, 3, 31), "Not enough memory is available.");
  EXPECT_EQ(s.attribute(0, 3), 0x07);
  EXPECT_EQ(s.cursor_row(), 1);
}
