/*
 * Plays scripted keys to the input and output name prompts and checks the screen rows, the cursor
 * and the names they leave behind. A test creates files with start(), queues key presses and
 * checks in the order the prompt will meet them, and only then calls input() or output(), which
 * runs the prompt over the whole queue. Checks queued with then() look at the screen between two
 * keys. The prompt state stays in the translator from one call to the next, so a later call in the
 * same test builds on the earlier one.
 */
#include "translator/prompts.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/keys.h"
#include "console/screen.h"
#include "tests/fixtures/checkpoint_machine.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "translator/translator.h"

namespace {
/// A translator on a headless machine whose drive C: is a temporary
/// folder, current directory C:\DRAW; the prompt stands at (11, 10).
struct PromptBench {
  // Must run before anything else on the bench, since m and t are null until then. The folder and
  // its empty files are made first, because the change to C:\DRAW needs the folder.
  void start(const std::vector<std::string>& files) {
    temp.make_folder("DRAW");
    for (const std::string& name : files) temp.write("DRAW/" + name, "");
    m = std::make_unique<CheckpointMachine>(temp.profile(), false);
    ASSERT_EQ(m->machine.dos.change_directory("C:\\DRAW"), DOS_OK);
    t = std::make_unique<Translator>(m->console, store);
    scr_goto(m->console, 11, 10);
  }
  CheckpointTerminal& script() { return m->terminal; }
  void type_line(const std::string& text) { script().type(text).character(key::ENTER); }
  std::string row(int r, int column = 0, int count = SCREEN_COLUMNS) const { return m->row_text(r, column, count); }
  /// The row starts with the text.
  void expect_row(int r, const std::string& text) const {
    EXPECT_EQ(row(r, 0, static_cast<int>(text.size())), text) << "row " << r;
  }

  void input(const std::string& extension, int mode) {
    t->prompt.prompt_text = ": ";
    t->prompt.name_default_ext = extension;
    prompt_input_name(*t, mode);
    // A key or check still queued means the prompt ended earlier than the script expected.
    EXPECT_EQ(script().events_left(), 0u);
    EXPECT_EQ(script().checks_left(), 0u);
  }
  void output(const std::string& extension) {
    t->prompt.prompt_text = ": ";
    t->prompt.name_default_ext = extension;
    prompt_output_name(*t);
    EXPECT_EQ(script().events_left(), 0u);
    EXPECT_EQ(script().checks_left(), 0u);
  }

  // Members are destroyed in reverse order, so the translator goes before the store and the
  // console it was built on, and the temporary folder goes last.
  ScopedTempDir temp;
  std::unique_ptr<CheckpointMachine> m;
  DrawingStore store;
  std::unique_ptr<Translator> t;
};

class PromptTest : public ::testing::Test, public PromptBench {};
}  // namespace

TEST(PromptForms, BareDrawingNameFindsTheOtherDrawingForms) {
  const struct {
    std::vector<std::string> files;
    const char* accepted;
  } cases[] = {
      {{"HOUSE.PL3"}, "HOUSE.PL3"},
      {{"HOUSE.VX1"}, "HOUSE.VX1"},
      {{"HOUSE.VX1", "HOUSE.PL3"}, "HOUSE.PL3"},
      {{"HOUSE.PL2", "HOUSE.PL3"}, "HOUSE.PL2"},
  };
  for (const auto& c : cases) {
    // A fresh bench for each case keeps the files of one case from deciding the next.
    PromptBench test;
    test.start(c.files);
    test.type_line("house");
    test.input(".PL2", -1);
    EXPECT_EQ(test.t->prompt.prompt_status, 0);
    EXPECT_EQ(test.t->prompt.accepted_name, c.accepted);
    EXPECT_EQ(test.t->prompt.entered_input_name, "house");
  }
}

TEST_F(PromptTest, InputRetriesTellWhatWasWrong) {
  start({"HOUSE.PL3", "PART.PL2", "PART.DXF"});
  // A name with an extension is not tried in other forms.
  type_line("HOUSE.PL2");
  // The retry text is 36 characters from column 10, so the cursor waits at 46 and 34 blanks fill
  // the 80 columns.
  script().then([&] {
    EXPECT_EQ(row(11, 10, 12), ": HOUSE.PL2 ");
    EXPECT_EQ(row(13), "          HOUSE.PL2 was not found. Try again: " + std::string(34, ' '));
    EXPECT_EQ(m->machine.video.cursor_row(), 13);
    EXPECT_EQ(m->machine.video.cursor_column(), 46);
  });
  type_line("A*B");
  script().then([&] { expect_row(15, "          Invalid name - Try again: "); });
  type_line("house.pl3");
  input(".PL2", -1);
  EXPECT_EQ(t->prompt.accepted_name, "HOUSE.PL3");  // names are used upper case
  EXPECT_EQ(t->prompt.entered_input_name, "house.pl3");

  // A DXF input is tried with .DXF only.
  t->primary_drawing_ext = ".PL2";
  // GONE costs one retry; PART then becomes PART.DXF although PART.PL2 exists too.
  type_line("GONE");
  type_line("PART");
  input(".DXF", -2);
  EXPECT_EQ(t->prompt.accepted_name, "PART.DXF");
}

TEST_F(PromptTest, TwentyCharactersAtMostAndEscCancels) {
  start({});
  // Of the 25 letters typed the last five, U to Y, are dropped.
  script().type("ABCDEFGHIJKLMNOPQRSTUVWXY").character(key::ESC);
  input(".PL2", -1);
  EXPECT_EQ(t->prompt.prompt_status, 27);
  EXPECT_EQ(t->prompt.typed_name, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(PromptTest, EmptyInputOpensTheSelectorAndItsChoiceIsTaken) {
  start({"HOUSE.PL2"});
  script().character(key::ENTER);  // the prompt
  script().extended(scan::F1);     // the selector's fields
  script().then([&] { expect_row(5, "HOUSE.PL2"); });
  script().character(key::ENTER);  // the list: HOUSE.PL2
  input(".PL2", -1);
  EXPECT_EQ(t->prompt.prompt_status, 0);
  EXPECT_EQ(t->prompt.accepted_name, "C:\\DRAW\\HOUSE.PL2");
  EXPECT_EQ(t->prompt.entered_input_name, "C:\\DRAW\\HOUSE.PL2");

  // ENTER at the output prompt proposes the input without its extension.
  scr_goto(m->console, 11, 10);
  // The proposal comes from entered_input_name, which the input() above left behind.
  script().character(key::ENTER);
  output(".DXF");
  EXPECT_EQ(t->prompt.prompt_status, 0);
  EXPECT_EQ(t->prompt.accepted_name, "C:\\DRAW\\HOUSE.DXF");

  // ESC in the selector cancels the prompt.
  script().character(key::ENTER).character(key::ESC);
  input(".PL2", -1);
  EXPECT_EQ(t->prompt.prompt_status, 27);
}

TEST_F(PromptTest, ExistingOutputIsReusedOnlyWhenTheUserSaysSo) {
  start({"PLAN.DXF"});
  type_line("plan");
  // The question is 47 characters from column 10, which puts the answer at 57.
  script().then([&] {
    expect_row(12, "          plan already exists. Do you want to re-use it? ");
    EXPECT_EQ(m->machine.video.cursor_column(), 57);
  });
  script().type("xq?n");  // other keys are ignored until Y, N, ESC or ENTER
  script().then([&] {
    EXPECT_EQ(m->machine.video.at(12, 57).character, 'N');
    expect_row(14, "          Enter the output drawing name: ");
  });
  type_line("PLAN");
  script().character(key::ENTER);  // ENTER is no as well
  // Each refusal moves the prompt three rows down, from 11 to 14 and 17, so the last question
  // stands on row 18.
  script().then([&] { expect_row(17, "          Enter the output drawing name: "); });
  type_line("PLAN.DXF");
  script().character('y');
  output(".DXF");
  EXPECT_EQ(t->prompt.prompt_status, 0);
  EXPECT_EQ(t->prompt.accepted_name, "PLAN.DXF");
  EXPECT_EQ(row(18, 10, 52), "PLAN.DXF already exists. Do you want to re-use it? Y");

  scr_goto(m->console, 11, 10);
  type_line("plan");
  script().character(key::ESC);
  output(".DXF");
  EXPECT_EQ(t->prompt.prompt_status, 27);
}

TEST_F(PromptTest, OutputNamesThatCannotBeUsedAreAskedAgain) {
  start({});
  // A well-formed name in a folder that does not exist is refused like a malformed one.
  type_line("C:\\NODIR\\X");
  script().then([&] { expect_row(13, "          C:\\NODIR\\X is invalid - Try again: "); });
  type_line("A*B");
  script().then([&] { expect_row(15, "          A*B is invalid - Try again: "); });
  type_line("NEW");
  output(".DXF");
  EXPECT_EQ(t->prompt.accepted_name, "NEW.DXF");
}
