/*
 * Plays whole sessions of the break program against a headless machine and compares the screen,
 * the ending and the files left in a temporary folder. BreakplBench owns the folder, machine and
 * program; a test first queues keys and checks, then calls run, which works through them in order.
 * A check placed between two keys sees the screen as the earlier keys left it. Some tests call the
 * prompt functions directly instead of running the whole program.
 */
#include "breakpl/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "breakpl/prompts.h"
#include "console/keys.h"
#include "tests/fixtures/checkpoint_machine.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
const std::string DRAWING = "0 0 10 10 0\r\n1 2 0 0 0 7\r\n0 0\r\n5 5\r\n3 1 1 0 0 7\r\n2 2\r\nA TEXT\r\n";
// The record heads come out with their numbers set in padded fields, while the first line, the
// points and the text are the same as in DRAWING.
const std::string PART = "0 0 10 10 0\r\n 1   2   0   0   0   7 \r\n0 0\r\n5 5\r\n 3   1   1   0   0   7 \r\n2 2\r\nA TEXT\r\n";
// 23 + 33 + 23 characters make 79, the width the tests read from row 0.
const std::string TITLE = std::string(23, '=') + " PLANCRAFT BREAK DRAWING UTILITY " + std::string(23, '=');

/// breakpl on a headless machine whose drive C: is a temporary folder.
struct BreakplBench {
  /// free_disk_bytes: the drive's free space, when the test fixes it.
  explicit BreakplBench(std::optional<int64_t> free_disk_bytes = std::nullopt) {
    MachineProfile profile = temp.profile();
    profile.free_disk_bytes = free_disk_bytes;
    m = std::make_unique<CheckpointMachine>(profile, false);
    program = std::make_unique<Breakpl>(m->console);
  }
  CheckpointTerminal& script() { return m->terminal; }
  BreakplBench& line(const std::string& text) {
    script().type(text).character(key::ENTER);
    return *this;
  }
  std::string row(int r, int column = 0, int count = SCREEN_COLUMNS) const { return m->row_text(r, column, count); }
  /// The row from column 9, without the blanks after it.
  std::string prompt_row(int r) const {
    std::string text = row(r, PROMPT_COLUMN, SCREEN_COLUMNS - PROMPT_COLUMN);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  void check(std::function<void()> check) { script().then(std::move(check)); }
  BreakplEnd run() {
    const BreakplEnd end = run_breakpl(*program);
    // Keys or checks left over mean the program ended early. Without these two lines a check that
    // was not reached would go unnoticed.
    EXPECT_EQ(script().events_left(), 0u);
    EXPECT_EQ(script().checks_left(), 0u);
    return end;
  }
  /// The host names in the folder.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared first, so the folder is destroyed last, after the program and the machine that use
  // it.
  ScopedTempDir temp;
  std::unique_ptr<CheckpointMachine> m;
  std::unique_ptr<Breakpl> program;
};
}  // namespace

TEST(BreakplProgram, PromptsWriteAPartAndEscOnAnEmptyInputEnds) {
  BreakplBench b;
  b.temp.write("ABC.VX1", DRAWING);
  b.check([&] {
    EXPECT_EQ(b.row(0, 0, 79), TITLE);
    EXPECT_EQ(b.prompt_row(9), "ENTER THE INPUT PLANCRAFT FILE NAME:");
  });
  // No file fits any of the three extensions, and the retry names what was typed, in capitals and
  // without an extension.
  b.line("xyz");
  b.check([&] { EXPECT_EQ(b.prompt_row(10), "XYZ WAS NOT FOUND.  TRY AGAIN:"); });
  b.line("abc");  // ABC.PL2, ABC.PL3, then ABC.VX1
  b.check([&] {
    EXPECT_EQ(b.row(0, 0, 79), TITLE);
    EXPECT_EQ(b.prompt_row(9), "ENTER OUTPUT PLANCRAFT FILE NAME  1:");
  });
  b.line("out");  // the input's extension
  b.check([&] { EXPECT_EQ(b.prompt_row(9), "ENTER THE INPUT PLANCRAFT FILE NAME:"); });
  b.script().character(key::ESC);
  EXPECT_EQ(b.run(), BreakplEnd::FINISHED);
  EXPECT_EQ(b.row(0, 0, 79), TITLE);
  EXPECT_EQ(b.prompt_row(9), "");
  EXPECT_EQ(b.m->machine.video.cursor_row(), 9);
  EXPECT_EQ(b.m->machine.video.cursor_column(), 9);
  // The full list also shows that no temporary file is left beside the finished part.
  EXPECT_EQ(b.files(), (std::vector<std::string>{"ABC.VX1", "OUT.VX1"}));
  EXPECT_EQ(b.temp.read("OUT.VX1"), PART);
}

TEST(BreakplProgram, BareInputNameTriesTheThreeExtensionsInTurn) {
  const struct {
    std::vector<std::string> files;
    const char* found;
  } cases[] = {
      {{"ABC.VX1", "ABC.PL3"}, "ABC.PL3"},
      {{"ABC.VX1", "ABC.PL3", "ABC.PL2"}, "ABC.PL2"},
      {{"ABC.VX1"}, "ABC.VX1"},
  };
  for (const auto& c : cases) {
    // A fresh bench for each case, so the folder holds that case's files alone.
    BreakplBench b;
    for (const std::string& name : c.files) b.temp.write(name, DRAWING);
    b.line("abc");
    NameInput input = prompt_input_name(*b.program);
    EXPECT_EQ(input.name, c.found);
    // The names have three letters before the period, so the extension starts at index 3.
    EXPECT_EQ(b.program->input_extension, std::string(c.found).substr(3));
  }
}

TEST(BreakplProgram, FieldUpperCasesErasesAndHoldsThirtyCharacters) {
  BreakplBench b;
  // Five keys and two Backspaces leave AB1, and the c makes it AB1C.
  b.script().type("ab1-_").character(key::BACKSPACE).character(key::BACKSPACE).type("c");
  b.check([&] {
    EXPECT_EQ(b.prompt_row(9), "ENTER THE INPUT PLANCRAFT FILE NAME: AB1C");
    // The prompt starts at column 9 and is 37 characters long; four typed characters put the
    // cursor at column 50.
    EXPECT_EQ(b.m->machine.video.cursor_column(), PROMPT_COLUMN + 37 + 4);
  });
  b.script().character(key::ESC);
  text_goto(b.program->text, 9, 0);
  std::string name;
  EXPECT_EQ(read_name_field(*b.program, "ENTER THE INPUT PLANCRAFT FILE NAME: ", name), key::ESC);
  EXPECT_EQ(name, "AB1C");

  // Past the end of the row the field runs on, and Backspace follows it back.
  BreakplBench wide;
  // Of 35 keys the field keeps 30, and Backspace leaves 29. The 60-character prompt ends at column
  // 68, so 11 characters stand on row 9 and the other 18 on row 10, followed by the erased cell.
  wide.script().type(std::string(35, 'x')).character(key::BACKSPACE).character(key::ENTER);
  text_goto(wide.program->text, 9, 9);
  EXPECT_EQ(read_name_field(*wide.program, std::string(60, '-'), name), key::ENTER);
  EXPECT_EQ(name, std::string(29, 'X'));
  EXPECT_EQ(wide.row(9, 69, 11), std::string(11, 'X'));
  EXPECT_EQ(wide.row(10, 0, 19), std::string(18, 'X') + " ");
}

TEST(BreakplProgram, EscapeOnTheInputAndOutputPrompts) {
  BreakplBench b;
  b.temp.write("ABC.PL2", DRAWING);
  b.script().type("ab").character(key::ESC);  // typed: asked again
  b.check([&] { EXPECT_EQ(b.prompt_row(9), "ENTER THE INPUT PLANCRAFT FILE NAME:"); });
  b.line("abc");
  b.script().type("part").character(key::ESC);  // typed: the next part number
  b.check([&] { EXPECT_EQ(b.prompt_row(9), "ENTER OUTPUT PLANCRAFT FILE NAME  2:"); });
  b.script().character(key::ESC);  // empty: the drawing is given up
  b.check([&] { EXPECT_EQ(b.prompt_row(9), "ENTER THE INPUT PLANCRAFT FILE NAME:"); });
  b.script().character(key::ESC);
  EXPECT_EQ(b.run(), BreakplEnd::FINISHED);
  // Neither ESC at the output prompt created a file, not even for the name typed before the first
  // one.
  EXPECT_EQ(b.files(), std::vector<std::string>{"ABC.PL2"});
}

TEST(BreakplProgram, ExistingAndInvalidOutputNames) {
  BreakplBench b;
  b.temp.write("ABC.PL2", DRAWING);
  b.temp.write("OUT.PL2", "old");
  b.line("abc");
  // The name has a period, so no extension is added, and the check finds it invalid. The retry
  // comes on row 10, which puts the later question on rows 11 and 12.
  b.line("a.b.c");
  b.check([&] { EXPECT_EQ(b.prompt_row(10), "A.B.C IS INVALID. TRY AGAIN:"); });
  b.line("out");
  b.check([&] {
    EXPECT_EQ(b.prompt_row(11), "OUT.PL2 ALREADY EXISTS.");
    EXPECT_EQ(b.prompt_row(12), "DO YOU WANT TO ERASE AND RE-USE IT? (Y/N):");
  });
  b.script().character('x');
  b.check([&] {
    EXPECT_EQ(b.prompt_row(12), "DO YOU WANT TO ERASE AND RE-USE IT? (Y/N): X");
    EXPECT_EQ(b.prompt_row(13), "DO YOU WANT TO ERASE AND RE-USE IT? (Y/N):");
  });
  // N leaves the part number alone, so the cleared screen asks for part 1 again, and the old file
  // is untouched.
  b.script().character('n');  // a new prompt for the same part
  b.check([&] {
    EXPECT_EQ(b.prompt_row(9), "ENTER OUTPUT PLANCRAFT FILE NAME  1:");
    EXPECT_EQ(b.temp.read("OUT.PL2"), "old");
  });
  b.line("out");
  b.script().character('y');
  b.script().character(key::ESC);
  EXPECT_EQ(b.run(), BreakplEnd::FINISHED);
  EXPECT_EQ(b.temp.read("OUT.PL2"), PART);
}

TEST(BreakplProgram, CountsWhileWritingAndTheMessageOfAShortFile) {
  BreakplBench b;
  // The second record announces three points but the file ends after one. It is written with a
  // count of 1, which makes two entities and 2 + 1 = 3 points.
  b.temp.write("CUT.PL2", "0 0 1 1 0\r\n1 2 0 0 0 7\r\n1 1\r\n2 2\r\n1 3 0 0 0 7\r\n1 1\r\n");
  b.line("cut");
  b.line("part");
  b.check([&] {
    EXPECT_EQ(b.prompt_row(9), "NUMBER OF ENTITIES, POINTS:    2  3");
    EXPECT_EQ(b.row(9, 39, 7), " 2  3  ");
    EXPECT_EQ(b.prompt_row(11), "THE FILE ENDS INSIDE ITS LAST RECORD: WRITTEN SHORT.  PRESS A KEY.");
  });
  // The blank answers the message; the ESC after it reaches the input prompt and ends the program.
  b.script().character(' ');
  b.script().character(key::ESC);
  EXPECT_EQ(b.run(), BreakplEnd::FINISHED);
  EXPECT_EQ(b.temp.read("PART.PL2"),
            "0 0 1 1 0\r\n 1   2   0   0   0   7 \r\n1 1\r\n2 2\r\n 1   1   0   0   0   7 \r\n1 1\r\n");
}

TEST(BreakplProgram, TwoPartsAskTwiceAndEscWhileWritingTerminates) {
  std::string big = "0 0 1 1 0\r\n";
  for (int r = 0; r < 3000; ++r) big += "1 1 0 0 0 7\r\n" + std::to_string(r) + " 0\r\n";
  {
    BreakplBench b;
    b.temp.write("BIG.PL2", big);
    b.line("big");
    b.line("one");
    b.check([&] { EXPECT_EQ(b.prompt_row(9), "ENTER OUTPUT PLANCRAFT FILE NAME  2:"); });
    b.line("two");
    b.script().character(key::ESC);
    EXPECT_EQ(b.run(), BreakplEnd::FINISHED);
    // Part 1 takes 2999 of the 3000 records, so the last one stands alone here, under a copy of
    // the input's first line.
    EXPECT_EQ(b.temp.read("TWO.PL2"), "0 0 1 1 0\r\n 1   1   0   0   0   7 \r\n2999 0\r\n");
  }
  {
    // Typed ahead: ESC is waiting when the first record is written.
    BreakplBench b;
    b.temp.write("BIG.PL2", big);
    b.temp.write("ONE.PL2", "old");
    // These keys go straight into the keyboard instead of the script, so ESC is already there when
    // the splitter first polls. The y answers the question about the existing ONE.PL2.
    for (const char c : std::string("big\rone\ry\x1b")) b.m->machine.keyboard.push_character(static_cast<uint8_t>(c));
    EXPECT_EQ(b.run(), BreakplEnd::TERMINATED);
    EXPECT_EQ(b.row(0, 0, 20), "PROGRAM TERMINATED. ");
    EXPECT_EQ(b.temp.read("ONE.PL2"), "old");  // the old file stays, and no half part
    EXPECT_EQ(b.files(), (std::vector<std::string>{"BIG.PL2", "ONE.PL2"}));
  }
}

TEST(BreakplProgram, FullDriveLeavesTheOldPartAndNoTemporaryFile) {
  std::string big = "0 0 1 1 0\r\n";
  for (int r = 0; r < 1000; ++r) big += "1 1 0 0 0 7\r\n" + std::to_string(r) + " 0\r\n";
  // Each record is written as at least 30 bytes, so 1000 of them need more than 30,000 and cannot
  // fit in 2000.
  BreakplBench b(2000);
  b.temp.write("BIG.PL2", big);
  b.temp.write("ONE.PL2", "old");
  b.line("big");
  b.line("one");
  b.script().character('y');
  b.check([&] { EXPECT_EQ(b.prompt_row(11), "ONE.PL2 COULD NOT BE WRITTEN.  PRESS A KEY."); });
  b.script().character(' ');
  // A failed part does not end the program: after the message it is back at the input prompt,
  // where ESC finishes it.
  b.script().character(key::ESC);
  EXPECT_EQ(b.run(), BreakplEnd::FINISHED);
  EXPECT_EQ(b.temp.read("ONE.PL2"), "old");
  EXPECT_EQ(b.files(), (std::vector<std::string>{"BIG.PL2", "ONE.PL2"}));
}

TEST(BreakplProgram, ThePartsNeverReplaceTheInputOrAnEarlierPartOfIt) {
  std::string big = "0 0 1 1 0\r\n";
  // 3000 records need two parts, which gives the test a second output prompt at which to name part
  // 1 again.
  for (int r = 0; r < 3000; ++r) big += "1 1 0 0 0 7\r\n" + std::to_string(r) + " 0\r\n";
  BreakplBench b;
  b.temp.write("BIG.PL2", big);
  b.temp.write("OLD.PL2", "old");
  b.line("big");
  b.line("big");  // the input itself, by its bare name
  b.check([&] { EXPECT_EQ(b.prompt_row(10), "BIG.PL2 IS INVALID. TRY AGAIN:"); });
  // The text differs from the stored input name, so comparing names would not catch it;
  // file_identity finds the same file behind both.
  b.line("c:\\big.pl2");  // and by another spelling
  b.check([&] { EXPECT_EQ(b.prompt_row(11), "C:\\BIG.PL2 IS INVALID. TRY AGAIN:"); });
  b.line("one");
  b.line("one");  // part 1, written a moment ago
  b.check([&] { EXPECT_EQ(b.prompt_row(10), "ONE.PL2 IS INVALID. TRY AGAIN:"); });
  b.line("old");  // a file of no part of this drawing is asked about as before
  b.script().character('y');
  b.script().character(key::ESC);
  EXPECT_EQ(b.run(), BreakplEnd::FINISHED);
  EXPECT_EQ(b.temp.read("BIG.PL2"), big);
  EXPECT_EQ(b.temp.read("OLD.PL2"), "0 0 1 1 0\r\n 1   1   0   0   0   7 \r\n2999 0\r\n");
  EXPECT_EQ(b.files(), (std::vector<std::string>{"BIG.PL2", "OLD.PL2", "ONE.PL2"}));
}
