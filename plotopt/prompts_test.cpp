/*
 * Plays scripted keys into the two name prompts and checks the screen between them. Each test
 * queues keys and screen checks before it calls ask_input_drawing or ask_output_drawing, so the
 * order of queueing is the order in which the call meets them. After the call come the status, the
 * stored name and the check that the script was used up.
 */
#include "plotopt/prompts.h"

#include <gtest/gtest.h>

#include "console/status.h"
#include "tests/fixtures/optimizer_session.h"

namespace {
constexpr uint8_t NORMAL = 0x1E, BRIGHT = 0x1F, DIM = 0x17;

/// The prompt at (10, 10) and nothing after it on its row or below it.
void expect_prompt(const OptimizerSession& s, const std::string& prompt) {
  // Columns 10 to 79 are 70 cells; padding to that width makes leftovers of a longer earlier
  // prompt fail the comparison.
  EXPECT_EQ(s.row(10, 10), prompt + std::string(70 - prompt.size(), ' '));
  EXPECT_EQ(s.attribute(10, 10), NORMAL);
  EXPECT_TRUE(s.blank_rows(11, 24));
  EXPECT_EQ(s.cursor_row(), 10);
  // The 27 characters of "Enter the input file name: " put the cursor at column 37.
  EXPECT_EQ(s.cursor_column(), 10 + static_cast<int>(prompt.size()));
}
}  // namespace

TEST(InputPrompt, RetriesInPlaceUntilATwoDimensionalDrawingThatExists) {
  OptimizerSession s;
  s.drawing("DRW.PL2", plot_lines(1));
  // PART exists only as .PL3, so "part", completed to PART.PL2, has to be reported as not found.
  s.drawing("PART.PL3", plot_lines(1));
  s.start(OptimizerSession::profile(), false, false);
  s.then([&] { expect_prompt(s, "Enter the input file name: "); });
  s.type_line("gone");
  s.then([&] { expect_prompt(s, "gone was NOT found. Try again: "); });
  s.type_line("a*b");
  s.then([&] { expect_prompt(s, "a*b is invalid.  Try again: "); });
  s.type_line("part");  // no other extension is tried
  s.then([&] { expect_prompt(s, "part was NOT found. Try again: "); });
  s.type_line("part.pl3");
  s.then([&] {
    // The text starts at column 1, which is why each compared row begins with a blank.
    EXPECT_EQ(s.row(10, 0, 64), " Only 2-dimensional drawings can be optimized with this program.");
    EXPECT_EQ(s.row(11, 0, 70), " Use the Plancraft \"SAVE 2-D\" command to make a 2-dimensional drawing,");
    EXPECT_EQ(s.row(12, 0, 47), " or select a drawing with the extension \".PL2\".");
    EXPECT_EQ(s.row(14, 0, 29), " Press any key to continue...");
    EXPECT_EQ(s.attribute(10, 1), NORMAL);
    EXPECT_EQ(s.attribute(12, 1), NORMAL);
    EXPECT_EQ(s.attribute(14, 1), DIM);
    EXPECT_EQ(s.attribute(10, 0), BRIGHT);  // the rows were blanked bright
    EXPECT_EQ(s.attribute(20, 40), BRIGHT);
  });
  // Any key leaves the refusal, and the first prompt returns instead of the last retry text.
  s.script().character(' ');
  s.then([&] { expect_prompt(s, "Enter the input file name: "); });
  s.type_line("drw");
  EXPECT_EQ(ask_input_drawing(*s.o), STATUS_OK);
  EXPECT_EQ(s.o->current_drawing_name, "DRW.PL2");
  s.expect_script_done();

  // A second call in the same session, left by ESC before a name is typed.
  s.script().character(key::ESC);
  EXPECT_EQ(ask_input_drawing(*s.o), STATUS_FAILED);
  s.expect_script_done();
}

TEST(InputPrompt, AnEmptyNameOpensTheSelectorForOneDrawing) {
  OptimizerSession s;
  s.drawing("DRW.PL2", plot_lines(1));
  s.start(OptimizerSession::profile(), false, false);
  s.script().character(key::ENTER);
  s.then([&] {
    EXPECT_EQ(s.row(9, 5, 33), "Default Drive and Path:  C:\\DRAW\\");
    EXPECT_EQ(s.row(10, 9, 26), "File Specification:  *.PL2");
  });
  // F1 accepts the two fields and brings up the list; ENTER then picks the one drawing in it.
  s.script().extended(scan::F1);
  s.then([&] { EXPECT_EQ(s.row(5, 0, 12), "DRW.PL2     "); });
  s.script().character(key::ENTER);
  EXPECT_EQ(ask_input_drawing(*s.o), STATUS_OK);
  // The selected name carries drive and folder, unlike a typed one, and has its period already, so
  // nothing is appended.
  EXPECT_EQ(s.o->current_drawing_name, "C:\\DRAW\\DRW.PL2");
  s.expect_script_done();

  // ESC in the selector cancels the prompt.
  s.script().character(key::ENTER).character(key::ESC);
  EXPECT_EQ(ask_input_drawing(*s.o), STATUS_FAILED);
  s.expect_script_done();
}

TEST(OutputPrompt, LineIsRefusedOnlyInUpperCase) {
  OptimizerSession s;
  s.start(OptimizerSession::profile(), false, false);
  s.then([&] { expect_prompt(s, "Enter the output drawing name: "); });
  s.type_line("LINE");
  s.then([&] { expect_prompt(s, "LINE is invalid - try again: "); });
  s.type_line("c:\\nodir\\x");  // a directory that cannot be searched
  s.then([&] { expect_prompt(s, "c:\\nodir\\x is invalid - try again: "); });
  // Passes because the refusal looks at the typed text, not at the completed name.
  s.type_line("line");
  EXPECT_EQ(ask_output_drawing(*s.o), STATUS_OK);
  EXPECT_EQ(s.o->current_drawing_name, "LINE.PL2");
  s.expect_script_done();
}

// Runs each answer in a fresh session, where DRW.PL2 exists and "drw" is typed first.
TEST(OutputPrompt, AnExistingNameIsReusedOnlyAfterY) {
  const struct {
    const char* answer;  // after the name of the existing drawing
    int16_t status;
    // The name expected at the end. "NEW.PL2" also tells the loop to type a second name; after ESC
    // the name is not compared.
    const char* name;
  } cases[] = {
      {"xn", STATUS_OK, "NEW.PL2"},  // x is ignored; N asks again
      {"\r", STATUS_OK, "NEW.PL2"},  // ENTER asks again
      {"ay", STATUS_OK, "DRW.PL2"},
      {"\x1b", STATUS_FAILED, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    OptimizerSession s;
    s.drawing("DRW.PL2", plot_lines(1));
    s.start(OptimizerSession::profile(), false, false);
    s.type_line("drw");
    s.then([&] {
      EXPECT_EQ(s.row(11, 10, 19), "drw already exists.");
      EXPECT_EQ(s.row(12, 10, 27), "Do you want to re-use it?  ");
      EXPECT_EQ(s.attribute(12, 10), NORMAL);
      EXPECT_EQ(s.cursor_row(), 12);
      // The question starts at column 10 and has 26 characters with its trailing blank.
      EXPECT_EQ(s.cursor_column(), 36);
    });
    s.script().type(c.answer);
    if (c.status == STATUS_OK && std::string(c.name) == "NEW.PL2") {
      s.then([&] { expect_prompt(s, "Enter the output file name: "); });
      s.type_line("new");
    }
    EXPECT_EQ(ask_output_drawing(*s.o), c.status);
    if (c.status == STATUS_OK) {
      EXPECT_EQ(s.o->current_drawing_name, c.name);
    }
    if (std::string(c.name) == "DRW.PL2") {
      // The "y" was typed in lower case, but the echo is the capital letter.
      EXPECT_EQ(s.row(12, 10, 27), "Do you want to re-use it? Y");
    }
    EXPECT_EQ(s.file("DRW.PL2"), plot_lines(1));  // asking writes nothing
    s.expect_script_done();
  }
}
