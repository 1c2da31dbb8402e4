/*
 * Drives both menu operations with scripted keys in an OptimizerSession, which has its own screen
 * and a temporary DRAW directory. Each test queues the keys and the checks between them first,
 * then calls the operation, which consumes them in that order. Afterwards the tests compare the
 * files on disk, and mostly the whole directory listing, so a leftover temporary file or an
 * unwanted output makes them fail. The Batch fixture adds three drawings of equal content and the
 * keys that choose them.
 */
#include "plotopt/optimize_drawings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/status.h"
#include "tests/fixtures/optimizer_session.h"

namespace {
constexpr uint8_t NORMAL = 0x1E;

// Read in binary so that line ends and the end mark compare byte for byte.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(PLANCRAFT_SOURCE_DIR) + "/tests/fixtures/golden/plotopt/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> files_in(const OptimizerSession& s) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(s.temp.host("DRAW"))) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator promises no order, and the listings are compared as whole vectors.
  std::sort(names.begin(), names.end());
  return names;
}

// Counts the heads of two-point line records. The line breaks on both sides keep the pattern from
// matching inside a longer line.
size_t line_records(const std::string& drawing) {
  size_t count = 0;
  for (size_t at = drawing.find("\r\n1 2 1 0 0 7\r\n"); at != std::string::npos;
       at = drawing.find("\r\n1 2 1 0 0 7\r\n", at + 1)) {
    ++count;
  }
  return count;
}

/// Types the keys into the keyboard buffer at once, as typed ahead.
void type_ahead(OptimizerSession& s, const std::string& keys) {
  for (const char c : keys) s.m->machine.keyboard.push_character(static_cast<uint8_t>(c));
}
}  // namespace

// OUT.PL2 exists beforehand, so the name is followed by a question that the y answers; the old
// text must be fully replaced.
TEST(OptimizeOneDrawing, WritesTheOptimizedDrawingUnderTheOutputName) {
  OptimizerSession s;
  s.drawing("CAB.PL2", golden("CAB.PL2"));
  s.drawing("OUT.PL2", "old");
  s.start();
  s.type_line("cab");
  // Runs when the script gets this far, while the flow waits for the output name, so it sees the
  // screen of that moment.
  s.then([&] {
    EXPECT_EQ(s.row(1, 21, 38), "Plancraft Plotter Optimization Program");
    EXPECT_EQ(s.row(10, 10, 31), "Enter the output drawing name: ");
  });
  s.type_line("out");
  s.script().character('y');
  EXPECT_EQ(optimize_one_drawing(*s.o), STATUS_OK);
  s.expect_script_done();
  EXPECT_EQ(s.file("OUT.PL2"), golden("CAB_OPT.PL2"));
  EXPECT_EQ(files_in(s), (std::vector<std::string>{"CAB.PL2", "OUT.PL2"}));  // no temporary file left
  EXPECT_EQ(s.row(10, 10, 31), "Saving OUT.PL2.  Please wait...");
  EXPECT_TRUE(s.blank_rows(11, 24));
}

TEST(OptimizeOneDrawing, EscAtEitherPromptWritesNothing) {
  OptimizerSession s;
  s.drawing("CAB.PL2", golden("CAB.PL2"));
  s.start();
  s.script().character(key::ESC);
  EXPECT_EQ(optimize_one_drawing(*s.o), STATUS_FAILED);
  // The same session goes on: the first call ended at the input prompt, this one gets past reading
  // and is stopped at the output prompt.
  s.type_line("cab");
  s.script().character(key::ESC);
  EXPECT_EQ(optimize_one_drawing(*s.o), STATUS_FAILED);
  EXPECT_TRUE(s.blank_rows(10, 24));
  s.expect_script_done();
  EXPECT_EQ(files_in(s), std::vector<std::string>{"CAB.PL2"});
}

TEST(OptimizeOneDrawing, EscWhileReadingLeadsToTheOutputPromptAndSavesWhatWasRead) {
  OptimizerSession s;
  s.drawing("BIG.PL2", plot_lines(40));
  s.start();
  // Typed ahead: the name, then keys the reader discards before it starts,
  // then ESC, which stops it after the first entity.
  type_ahead(s, "big\r" + std::string(16, 'x') + "\x1b");
  s.then([&] {
    EXPECT_EQ(s.row(10, 10, 31), "Enter the output drawing name: ");
    EXPECT_EQ(s.o->store.entity_count, 1);
  });
  s.type_line("out");
  EXPECT_EQ(optimize_one_drawing(*s.o), STATUS_OK);
  s.expect_script_done();
  // The store held one entity when the prompt came, and exactly that one is in the file, out of
  // the 40 in the input.
  EXPECT_EQ(line_records(s.file("OUT.PL2")), 1u);
}

TEST(OptimizeOneDrawing, AFullDriveLeavesTheOldOutputAndNoTemporaryFile) {
  const struct {
    int64_t free_bytes;
    bool written;  // the temporary file was written before the drive ran full
    const char* why;
  } cases[] = {
      {1999, false, "too little room to start"},
      {4000, true, "the drive runs full while writing"},
  };
  // The old OUT.PL2 must survive both ways of running out of room: refused before any write, and
  // failing after some writes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    OptimizerSession s;
    s.drawing("BIG.PL2", plot_lines(400));
    s.drawing("OUT.PL2", "old");
    MachineProfile profile = OptimizerSession::profile();
    profile.free_disk_bytes = c.free_bytes;
    s.start(profile);
    s.type_line("big");
    s.type_line("out");
    s.script().character('y');
    // Checked before the key is given, since the message is on the screen only while the flow
    // waits.
    s.then([&] {
      const std::string text = "The drive is full.  Press any key...";
      EXPECT_EQ(s.row(10, 10, static_cast<int>(text.size())), text);
      EXPECT_EQ(s.attribute(10, 10), NORMAL);
      EXPECT_TRUE(s.blank_rows(11, 24));
    });
    s.script().character(' ');
    EXPECT_EQ(optimize_one_drawing(*s.o), STATUS_FAILED);
    s.expect_script_done();
    // Shows that each case took the path it is meant for; the files alone look the same in both.
    EXPECT_EQ(s.m->machine.dos.write_calls() > 0, c.written);
    EXPECT_EQ(s.file("OUT.PL2"), "old");
    EXPECT_EQ(files_in(s), (std::vector<std::string>{"BIG.PL2", "OUT.PL2"}));
  }
}

/// Three drawings chosen in the selector, A, B and C, in that order.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A.PL2", "B.PL2", "C.PL2"}) s.drawing(name, plot_lines(200));
  }
  // The first F1 accepts the selector's fields, each ENTER takes a drawing and moves to the next,
  // and the last F1 ends the choice.
  void choose_three() {
    s.script().extended(scan::F1);                                                  // the fields as they are
    s.script().character(key::ENTER).character(key::ENTER).character(key::ENTER);  // A, B, C
    s.script().extended(scan::F1);
  }
  void expect_output_question(const std::string& input) {
    // The 12 is the length of "Input file: ", so the row is read exactly as far as the name goes.
    EXPECT_EQ(s.row(8, 10, 12 + static_cast<int>(input.size())), "Input file: " + input);
    EXPECT_EQ(s.row(10, 10, 31), "Enter the output drawing name: ");
  }
  OptimizerSession s;
};

TEST_F(Batch, AsksEveryOutputNameBeforeReadingAndEscAtTheSecondReadsNothing) {
  s.start();
  choose_three();
  s.then([&] { expect_output_question("C:\\DRAW\\A.PL2"); });
  s.type_line("oa");
  s.then([&] {
    expect_output_question("C:\\DRAW\\B.PL2");
    // The text is 12 + 13 characters and the 44 blanks fill it up to 69, the whole width that is
    // cleared.
    EXPECT_EQ(s.row(8, 10, 69), "Input file: C:\\DRAW\\B.PL2" + std::string(44, ' '));  // A's line blanked first
  });
  s.script().character(key::ESC);
  optimize_several_drawings(*s.o);
  s.expect_script_done();
  EXPECT_EQ(s.o->store.entity_count, 0);  // nothing was read
  EXPECT_EQ(files_in(s), (std::vector<std::string>{"A.PL2", "B.PL2", "C.PL2"}));
}

// The room is taken from a real run rather than a fixed number, so the test holds if the written
// form changes its size. B has A's content, so its output needs the same room as A's and has only
// 3000 bytes left.
TEST_F(Batch, AFullDriveAtTheSecondDrawingStopsTheBatch) {
  // Room for A's output and 3000 bytes more: B's output does not fit.
  OptimizerSession reference;
  reference.drawing("A.PL2", plot_lines(200));
  reference.start();
  // The lists are filled by hand in place of the selector; the empty string takes entry 0, as
  // drawings count from 1.
  reference.o->selector.selection_list = {"", "C:\\DRAW\\A.PL2"};
  reference.o->output_names[1] = "REF.PL2";
  reference.o->batch_mode = true;
  ASSERT_EQ(optimize_one_drawing(*reference.o, 1), STATUS_OK);
  const std::string a_output = reference.file("REF.PL2");

  MachineProfile profile = OptimizerSession::profile();
  profile.free_disk_bytes = static_cast<int64_t>(a_output.size()) + 3000;
  s.start(profile);
  choose_three();
  for (const char* name : {"oa", "ob", "oc"}) s.type_line(name);
  s.then([&] {
    const std::string text = "The drive is full.  Press any key...";
    EXPECT_EQ(s.row(10, 10, static_cast<int>(text.size())), text);
  });
  s.script().character(' ');
  optimize_several_drawings(*s.o);
  s.expect_script_done();
  EXPECT_EQ(s.file("OA.PL2"), a_output);
  // Neither OB nor OC is there: B left no partial file, and C was not tried.
  EXPECT_EQ(files_in(s), (std::vector<std::string>{"A.PL2", "B.PL2", "C.PL2", "OA.PL2"}));
}

TEST_F(Batch, ADrawingGoneBeforeItsTurnIsPassedOverWithAMessage) {
  s.start();
  choose_three();
  s.type_line("oa");
  // Removed after the choice but before its turn: the selector still had to find B to list it.
  s.then([&] { std::filesystem::remove(s.temp.host("DRAW/B.PL2")); });
  s.type_line("ob");
  s.type_line("oc");
  s.then([&] { EXPECT_EQ(s.row(10, 10, 49), "C:\\DRAW\\B.PL2 cannot be opened.  Press any key..."); });
  s.script().character(' ');
  optimize_several_drawings(*s.o);
  s.expect_script_done();
  EXPECT_EQ(files_in(s), (std::vector<std::string>{"A.PL2", "C.PL2", "OA.PL2", "OC.PL2"}));
  // A and C have the same content, so equal outputs show that the failed drawing between them left
  // nothing behind in the store or the order.
  EXPECT_EQ(s.file("OA.PL2"), s.file("OC.PL2"));
}

TEST_F(Batch, ADrawingThatCannotBeReadIsPassedOverAndTheNextOneOptimized) {
  s.start();
  choose_three();
  s.type_line("oa");
  // Cut to nothing after it was chosen, so B opens but is no drawing; the message then gives the
  // reason instead of "cannot be opened".
  s.then([&] { std::filesystem::resize_file(s.temp.host("DRAW/B.PL2"), 0); });
  s.type_line("ob");
  s.type_line("oc");
  s.then([&] { EXPECT_EQ(s.row(10, 10, 51), "C:\\DRAW\\B.PL2: the file is empty.  Press any key..."); });
  s.script().character(' ');
  optimize_several_drawings(*s.o);
  s.expect_script_done();
  // B.PL2 stays as an input, and no OB.PL2 is made for it.
  EXPECT_EQ(files_in(s), (std::vector<std::string>{"A.PL2", "B.PL2", "C.PL2", "OA.PL2", "OC.PL2"}));
  EXPECT_EQ(s.file("OA.PL2"), s.file("OC.PL2"));
}

TEST_F(Batch, AnOutputNameTypedToTheFieldsLengthIsWrittenWhole) {
  // 38 characters typed: with ".PL2" the name is longer than the field.
  const std::string typed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789AB";
  s.start();
  // A single ENTER chooses only A, so one output name is asked for.
  s.script().extended(scan::F1).character(key::ENTER).extended(scan::F1);  // A alone
  s.type_line(typed);
  optimize_several_drawings(*s.o);
  s.expect_script_done();
  // The whole name has 42 characters, two more than the field. It sorts after A.PL2 because a dot
  // comes before B.
  EXPECT_EQ(files_in(s), (std::vector<std::string>{"A.PL2", typed + ".PL2", "B.PL2", "C.PL2"}));
}
