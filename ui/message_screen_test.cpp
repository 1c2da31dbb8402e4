#include "ui/message_screen.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/screen.h"
#include "tests/fixtures/test_machine.h"

namespace {
using enum MessageStep;

// A program's own form of a message: a new line first, two roles, and a
// text that does not wait.
constexpr int STORE_FULL = 1;
constexpr int TEXT_FULL = 2;
constexpr int BAD_VALUE = 3;
constexpr ScreenPiece STORE_FULL_SCREEN[] = {{NEW_LINE},
                                             {WRITE, "Drawing is too large for available memory.", TextRole::BRIGHT},
                                             {NEW_LINE},
                                             {WRITE, "Press any key to continue...", TextRole::DIM},
                                             {WAIT_FOR_KEY},
                                             {NEW_LINE}};
constexpr ScreenPiece TEXT_FULL_SCREEN[] = {{WRITE, "Too much text is in the drawing.", TextRole::DIM}, {NEW_LINE}};
constexpr ScreenPiece BAD_VALUE_SCREEN[] = {{WRITE_WITH_VALUE, "Bad: "}};
constexpr MessageText TABLE[] = {
    {STORE_FULL, "entities_not_stored", STORE_FULL_SCREEN, "{count} entities not stored"},
    {TEXT_FULL, "", TEXT_FULL_SCREEN, ""},
    {BAD_VALUE, "bad_values", BAD_VALUE_SCREEN, "{count} bad values (at most {limit}), the first at line {line}: \"{text}\"", 7},
};

struct Screen {
  Screen() : messages(t.console, TABLE) {
    t.console.messages = &messages;
    scr_clear(t.console);
  }
  TestMachine t;
  ScreenMessages messages;
};
}  // namespace

TEST(ScreenMessages, WritesThePiecesOfTheProgramsTableInTheirRolesAndWaitsWhereTheySay) {
  Screen s;
  s.t.terminal.character('x');
  EXPECT_FALSE(tell_user(s.t.console, {STORE_FULL}));
  EXPECT_EQ(s.t.row_text(1, 0, 42), "Drawing is too large for available memory.");
  EXPECT_EQ(s.t.attribute(1, 0), s.t.console.ATTR_BRIGHT);
  EXPECT_EQ(s.t.row_text(2, 0, 28), "Press any key to continue...");
  EXPECT_EQ(s.t.attribute(2, 0), s.t.console.ATTR_DIM);
  EXPECT_EQ(s.t.terminal.events_left(), 0u);  // the key was waited for
  EXPECT_EQ(s.t.machine.video.cursor_row(), 3);

  // No wait: no key is scripted, so waiting would throw.
  EXPECT_FALSE(tell_user(s.t.console, {TEXT_FULL}));
  EXPECT_EQ(s.t.row_text(3, 0, 32), "Too much text is in the drawing.");
  EXPECT_EQ(s.t.machine.video.cursor_row(), 4);

  EXPECT_FALSE(tell_user(s.t.console, {BAD_VALUE, "1.2.3"}));
  EXPECT_EQ(s.t.row_text(4, 0, 11), "Bad: 1.2.3 ");

  // A kind the table does not hold shows nothing.
  EXPECT_FALSE(tell_user(s.t.console, {99}));
  EXPECT_EQ(s.t.machine.video.cursor_column(), 10);
}

TEST(ScreenMessages, EscAnsweringAWaitAndEscPolledAskTheWorkToStop) {
  Screen s;
  s.t.terminal.character(key::ESC);
  EXPECT_TRUE(tell_user(s.t.console, {STORE_FULL}));

  for (int i = 0; i < 16; ++i) s.t.machine.keyboard.push_character('k');
  s.t.machine.keyboard.push_character(key::ESC);
  forget_stop_requests(s.t.console);  // the 16 keys typed ahead
  EXPECT_TRUE(stop_requested(s.t.console));
  EXPECT_FALSE(stop_requested(s.t.console));

  // Without a sink nothing is told and no stop is asked.
  s.t.console.messages = nullptr;
  s.t.machine.keyboard.push_character(key::ESC);
  EXPECT_FALSE(tell_user(s.t.console, {STORE_FULL}));
  EXPECT_FALSE(stop_requested(s.t.console));
}

TEST(MessageWarning, TheValuesReplaceTheirNamesAndTheLimitComesFromTheTable) {
  EXPECT_EQ(message_warning(TABLE, {STORE_FULL}, 2475), "2475 entities not stored");
  EXPECT_EQ(message_warning(TABLE, {BAD_VALUE, "{line}", 12}, 3),
            "3 bad values (at most 7), the first at line 12: \"{line}\"");
  EXPECT_EQ(message_warning(TABLE, {99}, 1), "");
}

TEST(CountedWarnings, OneLineAKindInTheOrderOfTheTableWithTheFirstValues) {
  MessageCounts counts;
  counts.note({BAD_VALUE, "1e9x", 12});
  counts.note({BAD_VALUE, "later", 40}, 2);
  counts[STORE_FULL] += 2475;
  counts[TEXT_FULL] = 5;  // its row has no warning
  counts[99] = 1;         // a kind the table does not hold
  EXPECT_EQ(counted_warnings(TABLE, counts),
            (std::vector<std::string>{"2475 entities not stored",
                                      "3 bad values (at most 7), the first at line 12: \"1e9x\""}));

  // Work added to other work: the counts add up, the first values stay the first work's.
  MessageCounts more;
  more.note({BAD_VALUE, "other", 3});
  more.note({STORE_FULL});
  counts.add(more);
  MessageCounts none;
  none.add(more);
  EXPECT_EQ(counts[BAD_VALUE], 4);
  EXPECT_EQ(counts.first_line[BAD_VALUE], 12);
  EXPECT_EQ(counts[STORE_FULL], 2476);
  EXPECT_EQ(none.first_text[BAD_VALUE], "other");
  EXPECT_TRUE(counted_warnings(TABLE, MessageCounts{}).empty());
}
