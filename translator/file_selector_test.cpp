/*
 * Drives the file selection dialog with a scripted keyboard and mouse and compares the text,
 * colours and pointer it leaves on a simulated screen. A test first queues its events and checks
 * on the script and then calls run(); the dialog uses up the events, and the checks run at their
 * places among them. Files come from a temporary folder that serves as drive C:. The selector
 * outlives a run, so accepted fields carry over to the next run of the same test unless the test
 * assigns a new FileSelector.
 */
#include "ui/file_selector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "console/keys.h"
#include "console/mouse.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/checkpoint_machine.h"
#include "tests/fixtures/test_machine.h"
#include "translator/selector_form.h"

namespace {
// In a PC text attribute the high digit is the background and the low digit the foreground:
// CHOSEN_CURSOR, 0x7C, joins the background of HIGHLIGHT, 0x71, to the foreground of CHOSEN, 0x1C.
constexpr uint8_t NORMAL = 0x1E, BRIGHT = 0x1F, DIM = 0x17, HIGHLIGHT = 0x71;
constexpr uint8_t CHOSEN = 0x1C, CHOSEN_CURSOR = 0x7C, COUNT_LINE = 0x1B;

// resize would also cut a text longer than width, so callers pass texts that fit.
std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

/// Drive C: is a temporary folder; the current directory is C:\DRAW.
class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override { temp.make_folder("DRAW"); }

  // Builds a new machine and with it a new, empty script, so events can be queued only after this
  // call. Called again within a test, it keeps the files in temp and the state of the selector.
  void start(bool mouse = false, std::string drive_map = "", int64_t free_disk_bytes = 1234567) {
    MachineProfile profile = temp.profile();
    // The extra drive is appended after a semicolon, which keeps the profile's own drives in the
    // map.
    if (!drive_map.empty()) profile.drive_map += ";" + drive_map;
    profile.free_disk_bytes = free_disk_bytes;
    t = std::make_unique<CheckpointMachine>(profile, mouse);
    ASSERT_EQ(t->machine.dos.change_directory("C:\\DRAW"), DOS_OK);
    if (mouse) {
      int buttons = 0;
      bool present = false;
      mouse_reset(t->console, buttons, present);
    }
  }
  void files(const std::vector<std::string>& names, const std::string& folder = "DRAW") {
    for (const std::string& name : names) temp.write(folder + "/" + name, "0 0 0 0\r\n");
  }
  CheckpointTerminal& script() { return t->terminal; }
  // These two return HeadlessTerminal&, so a chain goes on with further events, while a check is
  // queued by a then() statement of its own.
  HeadlessTerminal& enter() { return script().character(key::ENTER); }
  HeadlessTerminal& extended(uint8_t scan_code) { return script().extended(scan_code); }
  void then(std::function<void()> check) { script().then(std::move(check)); }

  /// Runs the dialog through the whole script; every check must have run.
  int run(int mode, std::string_view primary = ".PL2", std::string_view secondary = ".PL3") {
    // The mode picks the dialog: 0 lists files without a choice, -1 and -2 give one drawing or one
    // DXF file, and 1 and 2 gather several of them and also ask for an output path. A single
    // choice ends up in selected_name, several in selection_list.
    const int result = select_files(t->console, selector, DXFTRANS_SELECTOR_FORM, mode,
                                    SelectorCaller{"Plancraft DXF Translator", primary, secondary});
    EXPECT_EQ(script().checks_left(), 0u);
    // Events left over mean that the dialog ended sooner than the script expected; they would
    // otherwise be taken for input of the next run.
    EXPECT_EQ(script().events_left(), 0u);
    return result;
  }

  std::string row(int r, int column = 0, int count = SCREEN_COLUMNS) const { return t->row_text(r, column, count); }
  uint8_t attribute(int r, int column) const { return t->attribute(r, column); }
  bool pointer_visible() const { return t->machine.mouse.pointer_visible(); }
  std::pair<int, int> pointer() const {
    return {t->machine.mouse.pointer_column(), t->machine.mouse.pointer_row()};
  }

  ScopedTempDir temp;
  std::unique_ptr<CheckpointMachine> t;
  FileSelector selector;
};
}  // namespace

TEST(CheckFileName, FormOfNamesAndPaths) {
  // The form is judged from the text alone, without a look at the disk: "C:\DIR\" passes although
  // it names no file, and "X." passes with nothing after its dot, while "A:\B.C\D" fails although
  // its last part has no extension.
  const struct {
    const char* name;
    bool well_formed;
  } cases[] = {
      {"", false},        {"C:", false},          {"..\\X", false},     {"A.B.C", false},
      {"AB:X", false},    {"A*B", false},         {"HOUSE?.PL2", false}, {"C:\\\\X", false},
      {"A B", false},     {"\x82T.PL2", false},   {"C:\\DIR\\", true},  {"C:X", true},
      {"\\X\\Y.PL2", true}, {"house-1_a.pl2", true}, {"X.", true},        {"A:\\B.C\\D", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_well_formed_name(c.name), c.well_formed) << c.name;

  ScopedTempDir temp;
  temp.write("DRAW/HOUSE.PL2", "");
  TestMachine m(temp.profile());
  // 1 means that the file is there, 0 that its folder is there without it, -1 that the folder is
  // missing, and -2 that the name itself is refused, as for the wildcard in "H*.PL2" and the bare
  // drive "C:".
  const struct {
    const char* name;
    int result;
  } results[] = {{"C:\\DRAW\\HOUSE.PL2", 1}, {"C:\\DRAW\\GONE.PL2", 0}, {"C:\\NONE\\HOUSE.PL2", -1},
                 {"C:\\DRAW\\H*.PL2", -2}, {"C:", -2}};
  for (const auto& c : results) {
    // Starts at a value that no case expects, so a call that left result untouched would fail the
    // comparison.
    int result = 5;
    check_file_name(m.console, c.name, result);
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST_F(SelectorTest, ViewModeShowsTheCurrentDirectoryAndListsIt) {
  // Written out of order, so that A.PL2 on the first list row shows that the list is sorted.
  files({"B.PL2", "A.PL2", "C.PL3"});
  start();
  then([&] {
    EXPECT_EQ(row(0, 27, 24), "Plancraft DXF Translator");
    EXPECT_EQ(attribute(0, 27), BRIGHT);
    EXPECT_EQ(row(8, 8, 64), "Default Drive and Path: " + padded("C:\\DRAW\\", 40));
    EXPECT_EQ(row(9, 12, 32), "File Specification: *.PL2       ");
    EXPECT_EQ(attribute(8, 8), BRIGHT);
    // The path field is 40 columns wide, from 32 to 71; its first cell, one inside and its last
    // are tested.
    for (int column : {32, 50, 71}) EXPECT_EQ(attribute(8, column), HIGHLIGHT) << column;  // the focused path
    EXPECT_EQ(attribute(9, 32), BRIGHT);
    EXPECT_EQ(row(13, 9, 30),
              "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB          \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(row(14, 9, 30), "\xBA Cancel \xBA          \xBA Accept \xBA");
    EXPECT_EQ(row(15, 9, 30), "\xBA <ESC>  \xBA          \xBA  <F1>  \xBA");
    EXPECT_EQ(attribute(14, 11), NORMAL);
    EXPECT_EQ(t->machine.video.cursor_row(), 8);
    EXPECT_EQ(t->machine.video.cursor_column(), 32);
  });
  // ENTER on the path goes to the specification, ENTER there accepts.
  enter();
  enter();
  then([&] {
    // The slot is the mode without its sign: 0 here, 1 for the input path of modes 1 and -1.
    EXPECT_EQ(selector.remembered_paths[0], "C:\\DRAW\\");
    // The free space is counted in thousands of bytes and rounded: 1234567 bytes give 1235, set to
    // the right in six characters.
    EXPECT_EQ(row(2, 0, 41), "Drive C: - Space Available:  1235K Bytes ");
    EXPECT_EQ(row(3, 0, 30), "Directory: C:\\DRAW\\           ");
    EXPECT_EQ(row(5, 0, 32), padded("A.PL2", 16) + padded("", 16));
    EXPECT_EQ(row(6, 0, 16), padded("B.PL2", 16));
    EXPECT_EQ(attribute(5, 0), DIM);  // no list cursor in the view mode
    EXPECT_EQ(row(20, 0, 22), "\xBA Continue  [\x11\xC4\xD9]   \xBA ");
    EXPECT_EQ(row(20, 72, 8), "\xB3 PgDn \xB3");
    EXPECT_EQ(row(3, 72, 8), "\xB3 PgUp \xB3");
    EXPECT_EQ(row(4, 0, 72), std::string(72, ' '));  // no count line
    EXPECT_EQ(row(22), std::string(80, ' '));
  });
  enter();  // the only page: ENTER leaves
  EXPECT_EQ(run(0), SELECT_ACCEPTED);
  script().character(key::ESC);
  EXPECT_EQ(run(0), SELECT_ACCEPTED);  // the view mode gives 0 even for ESC
}

TEST_F(SelectorTest, TheFreeSpaceFitsItsSixCharacters) {
  files({"A.PL2"});
  // Figures are rounded to the nearest thousand before they are limited: 499 gives 0, 999999499
  // still gives 999999, and from 999999500 on the result would need a seventh digit.
  const struct {
    int64_t free_bytes;
    const char* figure;
  } cases[] = {
      {0, "     0"},
      {499, "     0"},
      {52000400, " 52000"},
      {999999499, "999999"},
      {999999500, "999999"},     // 1000000 does not fit
      {5000000000, "999999"},    // DOS stops at 2 GiB, 2147484 would not fit either
  };
  for (const auto& c : cases) {
    // The free space belongs to the profile a machine is built from, so each case needs a new
    // machine.
    start(false, "", c.free_bytes);
    extended(scan::F1);
    then([&] {
      EXPECT_EQ(row(2, 0, 42), "Drive C: - Space Available:" + std::string(c.figure) + "K Bytes  ") << c.free_bytes;
      EXPECT_EQ(row(3, 0, 14), "Directory: C:\\");
    });
    enter();
    EXPECT_EQ(run(0), SELECT_ACCEPTED);
  }
}

TEST_F(SelectorTest, FieldLabelsOfEachMode) {
  start();
  // The leading blanks of the labels count: they bring the value to column 32 on all three rows,
  // which is where other tests look for the first cell of a field.
  const struct {
    int mode;
    std::vector<std::pair<int, std::string>> labels;  // row, text from column 0
    bool output;
  } cases[] = {
      {-2, {{8, " Drive and Path for Input File: C:\\DRAW\\"}, {9, "       Filespec for Input file: *.DXF"}}, false},
      {-1, {{8, " Drive and Path for Input File: C:\\DRAW\\"}, {9, "       Filespec for Input file: *.PL2"}}, false},
      {1,
       {{8, " Drive and Path for Input File: C:\\DRAW\\"},
        {9, "       Filespec for Input file: *.PL2"},
        {11, "Drive and Path for Output File: C:\\DRAW\\"}},
       true},
      {2,
       {{8, " Drive and Path for Input File: C:\\DRAW\\"},
        {9, "       Filespec for Input file: *.DXF"},
        {11, "Drive and Path for Output File: C:\\DRAW\\"}},
       true},
  };
  for (const auto& c : cases) {
    // The check refers to c, so run() has to use it up before the loop goes on to the next case.
    then([&] {
      for (const auto& [r, text] : c.labels) EXPECT_EQ(row(r, 0, static_cast<int>(text.size())), text) << c.mode;
      if (!c.output) {
        // Modes -1 and -2 have no output path, and its row must stay blank rather than show an
        // empty field.
        EXPECT_EQ(row(11), std::string(80, ' ')) << c.mode;
      }
    });
    script().character(key::ESC);
    EXPECT_EQ(run(c.mode), SELECT_CANCELLED);
  }
}

TEST_F(SelectorTest, AcceptingNormalisesFieldsAndRemembersThem) {
  files({"DRW.PL2", "DRW.DXF"});
  files({"X.PL2"}, "SUB");
  temp.make_folder("DRAW/DR");
  // Drive A: is the folder SUB with its X.PL2; the last part of this test reaches it by typing
  // just the drive.
  start(false, "A=" + temp.host("SUB"));
  // Typing replaces a field; " dr" is the relative path DR, "drw" the
  // specification DRW.PL2 in a drawing mode.
  script().type(" dr").character(key::ENTER).type("drw").character(key::ENTER).extended(scan::F1);
  // The folder DR exists but is empty, so the fields are accepted and it is the search for DRW.PL2
  // that finds nothing.
  then([&] {
    EXPECT_EQ(row(5, 0, 23), "No drawings were found.");
    EXPECT_EQ(row(6, 0, 28), "Press any key to continue...");
    EXPECT_EQ(attribute(6, 0), DIM);
  });
  script().character(' ');
  EXPECT_EQ(run(1), SELECT_CANCELLED);
  // The typed path loses its blank, turns to upper case and gains a drive and a closing backslash,
  // but it is not resolved against C:\DRAW: it stays relative to the current directory of C:.
  EXPECT_EQ(selector.remembered_paths[1], "C:DR\\");
  EXPECT_EQ(selector.remembered_specs[1], "DRW.PL2");
  EXPECT_EQ(selector.remembered_paths[2], "C:\\DRAW\\");  // the output path of mode 1

  // In a DXF mode the specification gets .DXF.
  selector = FileSelector();
  extended(scan::DOWN).type("drw").extended(scan::F1).extended(scan::F1);
  then([&] { EXPECT_EQ(row(5, 0, 12), "DRW.DXF     "); });
  script().character(key::ESC);
  EXPECT_EQ(run(2), SELECT_CANCELLED);
  EXPECT_EQ(selector.remembered_specs[2], "DRW.DXF");

  // A lone drive becomes that drive's current directory.
  selector = FileSelector();
  script().type("a:").extended(scan::F1).extended(scan::F1);
  then([&] { EXPECT_EQ(row(5, 0, 5), "X.PL2"); });
  script().character(key::ENTER);
  EXPECT_EQ(run(-1), SELECT_ACCEPTED);
  EXPECT_EQ(selector.remembered_paths[1], "A:\\");
  EXPECT_EQ(selector.selected_name, "A:\\X.PL2");
}

TEST_F(SelectorTest, RefusedFieldsShowTheMessageAndTheRememberedValues) {
  start();
  // The fields are checked when the last one is left, not one by one. In mode 1 the last field is
  // the output path, so the wrong specification needs one more ENTER before its message comes,
  // whereas in mode 0 the ENTER that ends the specification is enough.
  const struct {
    int mode;
    std::string typing;  // "\r" is ENTER
    const char* message;
    int focused_row;
  } cases[] = {
      {0, "\r*.!\r", "Invalid file specification.  Press any key to continue...", 9},
      {1, "\r*.!\r\r", "Invalid input file specification.  Press any key to continue...", 9},
      {0, "C:\\NONE\r\r", "Invalid drive or path name.  Press any key to continue...", 8},
      {-2, "C:\\NONE\r\r", "Invalid input drive or path name.  Press any key to continue...", 8},
      {2, "\r\rC:\\NONE\r", "Invalid output drive or path name.  Press any key to continue...", 11},
  };
  for (const auto& c : cases) {
    selector = FileSelector();
    script().type(c.typing);
    then([&] {
      EXPECT_EQ(row(20, 9, static_cast<int>(std::string(c.message).size())), c.message) << c.mode;
      EXPECT_EQ(attribute(20, 9), BRIGHT);
    });
    script().character('x');  // any key
    // After the key the typed text is gone and the default values are back, and the focus is on
    // the field that was refused, not on the first one.
    then([&] {
      EXPECT_EQ(row(20), std::string(80, ' ')) << c.mode;
      EXPECT_EQ(row(8, 32, 8), "C:\\DRAW\\");
      EXPECT_EQ(row(9, 32, 5), c.mode == 2 || c.mode == -2 ? "*.DXF" : "*.PL2");
      EXPECT_EQ(attribute(c.focused_row, 32), HIGHLIGHT) << c.mode;
    });
    script().character(key::ESC);
    // The result is not compared because it differs by mode: ESC in the fields gives
    // SELECT_ACCEPTED in mode 0 and SELECT_CANCELLED in the others.
    run(c.mode);
    // Fields are remembered once they are accepted, even if the list is then cancelled. Here no
    // run gets that far, so the three paths are still empty.
    EXPECT_EQ(selector.remembered_paths, (std::array<std::string, 3>{}));
  }
}

TEST_F(SelectorTest, EditsEndedWithEscOrEmptyKeepTheValueAndArrowsWrap) {
  start();
  script().type("XY").character(key::ESC);  // ESC: the old value
  script().character(key::ENTER).character('Q').character(key::BACKSPACE).character(key::ENTER);  // empty
  // ENTER on the emptied specification brings back "*.PL2" and keeps the focus there. It does not
  // accept the dialog, although in mode 0 this is the last field and ENTER after typed text would.
  then([&] {
    EXPECT_EQ(row(8, 32, 10), "C:\\DRAW\\  ");
    EXPECT_EQ(row(9, 32, 6), "*.PL2 ");
    EXPECT_EQ(attribute(9, 32), HIGHLIGHT);
  });
  // The ESC after "XY" ended only the edit; with no edit open, this one leaves the dialog.
  script().character(key::ESC);
  EXPECT_EQ(run(0), SELECT_ACCEPTED);

  // Up from the path wraps to the last field, Down from the last to the path.
  extended(scan::UP);
  then([&] { EXPECT_EQ(attribute(11, 32), HIGHLIGHT); });
  extended(scan::UP);
  then([&] { EXPECT_EQ(attribute(9, 32), HIGHLIGHT); });
  // From row 9 the first Down reaches the output path on row 11 and the second wraps to row 8.
  // Mode 1 is used because it has this third field.
  extended(scan::DOWN).extended(scan::DOWN);
  then([&] { EXPECT_EQ(attribute(8, 32), HIGHLIGHT); });
  script().character(key::ESC);
  EXPECT_EQ(run(1), SELECT_CANCELLED);
}

TEST_F(SelectorTest, PathsLongerThanTheFieldAreHeldWholeAndShownCut) {
  const std::string deep = "DRAW/FOLDER-WITH-A-LONG-NAME/AND-ANOTHER-ONE";
  temp.make_folder(deep);
  files({"LONG.PL2"}, deep);
  start();
  ASSERT_EQ(t->machine.dos.change_directory("C:\\DRAW\\FOLDER-WITH-A-LONG-NAME\\AND-ANOTHER-ONE"), DOS_OK);
  const std::string path = "C:\\DRAW\\FOLDER-WITH-A-LONG-NAME\\AND-ANOTHER-ONE\\";
  // The path has 48 characters, eight more than the field shows. The guard stops the test if
  // shorter folder names would leave nothing to cut.
  ASSERT_GT(path.size(), 40u);
  then([&] {
    EXPECT_EQ(row(8, 32, 40), path.substr(0, 40));
    EXPECT_EQ(attribute(8, 72), NORMAL);  // nothing beyond the field
    EXPECT_EQ(row(8, 72, 8), std::string(8, ' '));
  });
  extended(scan::F1).character(key::ENTER);
  EXPECT_EQ(run(-1), SELECT_ACCEPTED);
  // The name is built from the whole path, not from the 40 characters on the screen.
  EXPECT_EQ(selector.selected_name, path + "LONG.PL2");
  EXPECT_EQ(selector.remembered_paths[1], path);
}

TEST_F(SelectorTest, SeventyOneFilesArePagedAndTheEndsChangeNothing) {
  std::vector<std::string> names;
  // A page has 14 rows and 5 columns, 70 files in all, and fills column by column: F15 heads the
  // second column, F70 ends the fifth on row 18, and F71 is left for a second page. The zero
  // before single digits makes the order of names the order of numbers.
  for (int i = 1; i <= 71; ++i) names.push_back("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".PL2");
  files(names);
  start();
  extended(scan::F1);
  then([&] {
    EXPECT_EQ(row(5, 0, 16), padded("F01.PL2", 16));
    EXPECT_EQ(row(18, 64, 16), padded("F70.PL2", 16));
    EXPECT_EQ(row(5, 16, 7), "F15.PL2");
  });
  extended(scan::PAGE_DOWN);
  // Holds the screen's change counter from one check to the next, to show that a key at either end
  // of the pages draws nothing. It is declared outside the checks because they run later, inside
  // run(), and share it.
  uint64_t generation = 0;
  then([&] {
    EXPECT_EQ(row(5, 0, 16), padded("F71.PL2", 16));
    EXPECT_EQ(row(6), std::string(80, ' '));
    EXPECT_EQ(attribute(6, 0), DIM);
    EXPECT_EQ(attribute(18, 79), DIM);
    generation = t->machine.video.generation();
  });
  extended(scan::PAGE_DOWN);
  then([&] { EXPECT_EQ(t->machine.video.generation(), generation); });  // nothing redrawn
  extended(scan::PAGE_UP);
  then([&] {
    EXPECT_EQ(row(5, 0, 7), "F01.PL2");
    generation = t->machine.video.generation();
  });
  extended(scan::PAGE_UP);
  then([&] { EXPECT_EQ(t->machine.video.generation(), generation); });
  // ENTER on page 0 pages on; on the last page it leaves.
  enter().character(key::ENTER);
  EXPECT_EQ(run(0), SELECT_ACCEPTED);
}

TEST_F(SelectorTest, MultipleChoiceInTheOrderChosenWithCountsAndCursorColours) {
  files({"A.PL2", "B.PL2", "C.PL2", "D.PL2"});
  start();
  extended(scan::F1);
  then([&] {
    EXPECT_EQ(row(4, 0, 25), "No. of Files Selected:  0");
    EXPECT_EQ(attribute(4, 0), COUNT_LINE);
    EXPECT_EQ(row(20, 0, 70), "\xBA Abort  [ESC] \xBA  \xBA Accept  [F1] \xBA File Selected:\xBA" +
                                  std::string(19, ' ') + "\xBA");
    EXPECT_EQ(row(22, 0, 52), "Use ENTER key or LEFT MOUSE BUTTON to select a file.");
    EXPECT_EQ(row(23, 0, 48), "Use INSERT key if you want to enter a file name.");
    EXPECT_EQ(attribute(22, 0), DIM);
    for (int column : {0, 8, 15}) EXPECT_EQ(attribute(5, column), HIGHLIGHT) << column;
    EXPECT_EQ(attribute(6, 0), DIM);
    EXPECT_EQ(t->machine.video.cursor_row(), 20);
    // The text cursor waits in the name box on row 20, apart from the highlighted list entry.
    EXPECT_EQ(t->machine.video.cursor_column(), 51);
  });
  // C, then A, then B; ENTER moves the cursor down after each choice.
  extended(scan::DOWN).extended(scan::DOWN).character(key::ENTER);  // C; the cursor on D
  extended(scan::UP).extended(scan::UP).extended(scan::UP).character(key::ENTER);  // A; on B
  enter();  // B; on C
  then([&] {
    EXPECT_EQ(row(4, 0, 25), "No. of Files Selected:  3");
    EXPECT_EQ(attribute(5, 0), CHOSEN);
    EXPECT_EQ(attribute(7, 0), CHOSEN_CURSOR);  // C, chosen, under the cursor
    EXPECT_EQ(attribute(8, 0), DIM);
    EXPECT_EQ(row(20, 51, 15), std::string(15, ' '));  // the name box is blanked again
  });
  // A again un-chooses it.
  extended(scan::UP).extended(scan::UP).character(key::ENTER);
  // The cursor stood on C, so two Ups reach A. Un-choosing takes A out of the middle of the order
  // and leaves C before B.
  then([&] { EXPECT_EQ(row(4, 0, 25), "No. of Files Selected:  2"); });
  extended(scan::F1);
  EXPECT_EQ(run(1), SELECT_ACCEPTED);
  EXPECT_EQ(selector.selection_count, 2);
  // Entry 0 holds a folder path and the files follow it, so the list is one entry longer than
  // selection_count.
  EXPECT_EQ(selector.selection_list,
            (std::vector<std::string>{"C:\\DRAW\\", "C:\\DRAW\\C.PL2", "C:\\DRAW\\B.PL2"}));
}

TEST_F(SelectorTest, FiftyFilesAtMostAndEscChoosesNothing) {
  std::vector<std::string> names;
  // This gives 55 files, N10 to N64, a few more than can be chosen.
  for (int i = 10; i < 65; ++i) names.push_back("N" + std::to_string(i) + ".DXF");
  files(names);
  start();
  extended(scan::F1);
  for (int i = 0; i < 51; ++i) enter();
  then([&] {
    EXPECT_EQ(row(4, 0, 25), "No. of Files Selected: 50");
    // The file with index n stands on row 5 + n % 14 and at column 16 * (n / 14). File 51 has
    // index 50, which gives row 13 and column 48.
    EXPECT_EQ(attribute(5 + 50 % 14, 16 * (50 / 14)), DIM);        // file 51 stays unchosen
    EXPECT_EQ(attribute(5 + 51 % 14, 16 * (51 / 14)), HIGHLIGHT);  // the cursor moved on to file 52
  });
  extended(scan::F1);
  EXPECT_EQ(run(2), SELECT_ACCEPTED);
  EXPECT_EQ(selector.selection_count, 50);
  // Entry 50 is the fiftieth file because entry 0 is the path; counting from N10, that is N59.
  EXPECT_EQ(selector.selection_list[50], "C:\\DRAW\\N59.DXF");

  // The selector still holds the 50 files of the run before. Two are chosen here, and ESC must
  // bring the count to 0, not back to 50.
  extended(scan::F1).character(key::ENTER).character(key::ENTER).character(key::ESC);
  EXPECT_EQ(run(2), SELECT_CANCELLED);
  EXPECT_EQ(selector.selection_count, 0);
}

TEST_F(SelectorTest, TypedNamesWithExtensionTriesCountsAndMessages) {
  files({"A.PL2", "DRW.PL3", "OLD.VX1", "P.DXF"});
  start();
  // A listed, chosen file typed with INSERT is added again and shows its count.
  extended(scan::F1).character(key::ENTER);
  extended(scan::INSERT).type("a").character(key::ENTER);
  then([&] {
    EXPECT_EQ(row(5, 0, 16), "A.PL2        2  ");
    // A.PL2 is the one file that matches *.PL2, so after the choice the cursor has no next entry
    // to move to and stays on it.
    EXPECT_EQ(attribute(5, 0), CHOSEN_CURSOR);
    EXPECT_EQ(row(4, 0, 25), "No. of Files Selected:  2");
  });
  // DRW is found as DRW.PL3, OLD as OLD.VX1.
  extended(scan::INSERT).type("drw").character(key::ENTER);
  extended(scan::INSERT).type("old").character(key::ENTER).extended(scan::F1);
  EXPECT_EQ(run(1), SELECT_ACCEPTED);
  // DRW.PL3 and OLD.VX1 do not match the *.PL2 of the list, so a typed name can choose files that
  // the list does not show. A.PL2 appears twice because INSERT adds a chosen file again, where
  // ENTER on it would un-choose it.
  EXPECT_EQ(selector.selection_list, (std::vector<std::string>{"C:\\DRAW\\", "C:\\DRAW\\A.PL2", "C:\\DRAW\\A.PL2",
                                                               "C:\\DRAW\\DRW.PL3", "C:\\DRAW\\OLD.VX1"}));

  // One drawing: DRW where only DRW.PL3 exists.
  extended(scan::F1).extended(scan::INSERT).type("DRW").character(key::ENTER);
  EXPECT_EQ(run(-1), SELECT_ACCEPTED);
  EXPECT_EQ(selector.selected_name, "C:\\DRAW\\DRW.PL3");
  // A DXF name is tried with .DXF only.
  extended(scan::F1).extended(scan::INSERT).type("P").character(key::ENTER);
  EXPECT_EQ(run(-2), SELECT_ACCEPTED);
  EXPECT_EQ(selector.selected_name, "C:\\DRAW\\P.DXF");
  // A.PL2 exists, but in mode -2 the name becomes A.DXF, which does not.
  extended(scan::F1).extended(scan::INSERT).type("A").character(key::ENTER);
  then([&] { EXPECT_EQ(row(24, 1, 14), "File NOT found"); });
  // The first key only clears the message; the dialog is then back in the list, and ESC leaves
  // that.
  script().character(' ').character(key::ESC);
  EXPECT_EQ(run(-2), SELECT_CANCELLED);

  const struct {
    const char* typed;
    const char* message;
  } refused[] = {
      {"A*B", "Invalid file name.  Press any key to continue..."},
      {"GONE", "File NOT found.  Press any key to continue..."},
  };
  for (const auto& c : refused) {
    extended(scan::F1).extended(scan::INSERT).type(c.typed).character(key::ENTER);
    then([&] {
      EXPECT_EQ(row(24, 1, static_cast<int>(std::string(c.message).size())), c.message);
      // Messages of the list stand on row 24 in the colour of chosen files, unlike those of the
      // fields, which are BRIGHT on row 20.
      EXPECT_EQ(attribute(24, 1), CHOSEN);
    });
    script().character(' ');
    then([&] { EXPECT_EQ(row(24), std::string(80, ' ')); });
    script().character(key::ESC);
    EXPECT_EQ(run(-1), SELECT_CANCELLED);
  }
  // A name with an extension is taken as typed, existing or not.
  extended(scan::F1).extended(scan::INSERT).type("new.pl2").character(key::ENTER);
  EXPECT_EQ(run(-1), SELECT_ACCEPTED);
  // NEW.PL2 was not created by this test; the name is just turned to upper case and put behind the
  // path.
  EXPECT_EQ(selector.selected_name, "C:\\DRAW\\NEW.PL2");
}

TEST_F(SelectorTest, LetterSearchMovesTheCursorAndSwitchesPage) {
  std::vector<std::string> names;
  for (int i = 10; i < 80; ++i) names.push_back("F" + std::to_string(i) + ".PL2");
  names.push_back("KEY.PL2");
  names.push_back("A.PL2");
  // Sorted, A.PL2 comes first and F10 to F79 take places 2 to 71, which makes KEY.PL2 the 72nd
  // file. F79 therefore opens the second page and KEY.PL2 follows on row 6.
  files(names);
  start();
  extended(scan::F1).character('k');
  then([&] {
    EXPECT_EQ(row(6, 0, 7), "KEY.PL2");  // file 72 is the second of page 1
    EXPECT_EQ(attribute(6, 0), HIGHLIGHT);
    EXPECT_EQ(attribute(5, 0), DIM);
  });
  // A.PL2 lies before the cursor and on the other page, so the search must not stop at the end of
  // the list.
  script().character('a');
  then([&] {
    EXPECT_EQ(row(5, 0, 5), "A.PL2");
    EXPECT_EQ(attribute(5, 0), HIGHLIGHT);
  });
  enter();
  EXPECT_EQ(run(-1), SELECT_ACCEPTED);
  EXPECT_EQ(selector.selected_name, "C:\\DRAW\\A.PL2");
}

TEST_F(SelectorTest, MouseInTheFields) {
  files({"A.PL2"});
  start(true);
  then([&] {
    // While a field has the focus, the pointer is parked on its first cell; a move to (50, 11)
    // below is likewise pulled back to column 32.
    EXPECT_FALSE(pointer_visible());  // hidden while a field is focused
    EXPECT_EQ(pointer(), std::make_pair(32, 8));
  });
  script().move(3, 5);
  then([&] {
    EXPECT_TRUE(pointer_visible());
    EXPECT_EQ(attribute(8, 32), BRIGHT);  // no field focused
  });
  script().move(50, 11);
  then([&] {
    EXPECT_EQ(attribute(11, 32), HIGHLIGHT);
    EXPECT_EQ(pointer(), std::make_pair(32, 11));
  });
  // The two boxes take columns 9 to 18 and 29 to 38, so (12, 14) lies in Cancel and (33, 15),
  // clicked in the next run, in Accept.
  script().move(12, 14).press(MOUSE_BUTTON_LEFT);  // Cancel
  // The run ends on the press itself and leaves the button down, which is why the next script
  // begins with its release.
  EXPECT_EQ(run(1), SELECT_CANCELLED);
  EXPECT_FALSE(pointer_visible());

  // The release of that click, Accept, then a right click in the list.
  script().release(MOUSE_BUTTON_LEFT).click(MOUSE_BUTTON_LEFT, 33, 15).move(0, 0).press(MOUSE_BUTTON_RIGHT);
  EXPECT_EQ(run(-1), SELECT_CANCELLED);
  EXPECT_EQ(selector.remembered_paths[1], "C:\\DRAW\\");
  // A click on a field is ENTER there: on the specification it accepts.
  script().release(MOUSE_BUTTON_RIGHT).click(MOUSE_BUTTON_LEFT, 40, 9);
  then([&] { EXPECT_EQ(row(5, 0, 5), "A.PL2"); });
  script().character(key::ENTER);
  EXPECT_EQ(run(-1), SELECT_ACCEPTED);
}

TEST_F(SelectorTest, MouseInTheList) {
  std::vector<std::string> names;
  for (int i = 10; i < 40; ++i) names.push_back("M" + std::to_string(i) + ".PL2");
  files(names);
  start(true);
  extended(scan::F1);
  then([&] {
    // The pointer starts on the last column of the first cell, so a small move to the right
    // already enters the next column of files.
    EXPECT_EQ(pointer(), std::make_pair(15, 5));
    EXPECT_FALSE(pointer_visible());  // the cursor is on a file
  });
  // Over an entry the cursor follows.
  script().move(15, 7);
  then([&] {
    EXPECT_EQ(attribute(7, 0), HIGHLIGHT);
    EXPECT_EQ(attribute(5, 0), DIM);
  });
  script().move(17, 7);  // two columns right: where the terminal reports it
  then([&] {
    EXPECT_EQ(pointer(), std::make_pair(17, 7));
    EXPECT_EQ(attribute(7, 16), HIGHLIGHT);
    EXPECT_EQ(attribute(7, 0), DIM);
  });
  // Off the entries the cursor leaves them and the pointer shows.
  script().move(19, 2);
  then([&] {
    EXPECT_TRUE(pointer_visible());
    EXPECT_EQ(attribute(7, 16), DIM);
  });
  // A cursor key first brings back the row.
  extended(scan::DOWN);
  then([&] {
    EXPECT_EQ(attribute(7, 16), HIGHLIGHT);
    EXPECT_FALSE(pointer_visible());
    // Down brings the highlight back to row 7 instead of moving it to row 8, and the pointer
    // returns to the entry with it.
    EXPECT_EQ(pointer(), std::make_pair(16, 7));
  });
  // A press over an entry chooses it.
  script().move(5, 9).press(MOUSE_BUTTON_LEFT).release(MOUSE_BUTTON_LEFT);
  then([&] {
    EXPECT_EQ(row(4, 0, 25), "No. of Files Selected:  1");
    EXPECT_EQ(attribute(9, 0), CHOSEN);
    EXPECT_EQ(attribute(10, 0), HIGHLIGHT);
  });
  // The name box opens a name edit; Accept leaves.
  script().click(MOUSE_BUTTON_LEFT, 55, 20);
  // Column 55 lies in the name box, but the text cursor goes to column 51, where a typed name
  // begins.
  then([&] {
    EXPECT_EQ(t->machine.video.cursor_column(), 51);
    EXPECT_EQ(attribute(20, 51), BRIGHT);
  });
  // ESC ends the name edit and not the dialog; the press at column 25 then falls in the Accept
  // box, columns 18 to 33.
  script().character(key::ESC).move(25, 20).press(MOUSE_BUTTON_LEFT);
  EXPECT_EQ(run(1), SELECT_ACCEPTED);
  // Row 9 is the fifth row of the list, and the fifth file counted from M10 is M14.
  EXPECT_EQ(selector.selection_list, (std::vector<std::string>{"C:\\DRAW\\", "C:\\DRAW\\M14.PL2"}));
  EXPECT_FALSE(pointer_visible());

  // In the view mode the pointer always shows and a click anywhere pages on.
  extended(scan::F1);
  then([&] { EXPECT_TRUE(pointer_visible()); });
  script().release(MOUSE_BUTTON_LEFT).move(40, 12).press(MOUSE_BUTTON_LEFT);
  // The 30 files fit on one page, so paging on from it leaves the dialog.
  EXPECT_EQ(run(0), SELECT_ACCEPTED);
  script().release(MOUSE_BUTTON_LEFT);
  extended(scan::F1).move(2, 20).press(MOUSE_BUTTON_LEFT);  // Abort
  EXPECT_EQ(run(-1), SELECT_CANCELLED);
}

TEST_F(SelectorTest, AClickChoosesTheFileUnderThePointerAsTheTerminalReportsIt) {
  std::vector<std::string> names;
  for (const char* column : {"A", "B", "C"}) {
    // With LIST_ROWS names to a letter, each letter fills one column: A at 0, B at 16, C at 32.
    // Number n stands on row 4 + n, so B03 is on row 7.
    for (int i = 1; i <= LIST_ROWS; ++i) names.push_back(column + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".PL2");
  }
  files(names);
  start(true);
  extended(scan::F1);
  // One jump from the first cell onto B03, then a press there.
  script().move(19, 7);
  then([&] {
    EXPECT_EQ(attribute(7, 16), HIGHLIGHT);
    EXPECT_EQ(attribute(5, 0), DIM);
    EXPECT_EQ(pointer(), std::make_pair(19, 7));
  });
  script().press_at(MOUSE_BUTTON_LEFT, 19, 7);
  then([&] {
    EXPECT_EQ(row(4, 0, 25), "No. of Files Selected:  1");
    EXPECT_EQ(attribute(7, 16), CHOSEN);
    EXPECT_EQ(attribute(8, 16), HIGHLIGHT);  // moved on to B04
  });
  // The release comes on the cell of the press: the cursor stays on B04.
  script().move(19, 7).release(MOUSE_BUTTON_LEFT);
  then([&] {
    EXPECT_EQ(attribute(8, 16), HIGHLIGHT);
    EXPECT_EQ(attribute(7, 16), CHOSEN);
  });
  // Onto C02, two Downs with the keys, then a click where the pointer is.
  script().move(35, 6);
  extended(scan::DOWN).extended(scan::DOWN);
  then([&] { EXPECT_EQ(attribute(8, 32), HIGHLIGHT); });
  script().click(MOUSE_BUTTON_LEFT, 35, 6);
  then([&] {
    EXPECT_EQ(row(4, 0, 25), "No. of Files Selected:  2");
    EXPECT_EQ(attribute(6, 32), CHOSEN);
    // The keys had taken the cursor to C04 on row 8 while the pointer stayed on C02. The click
    // takes the file under the pointer, and C04 loses the highlight without being chosen.
    EXPECT_EQ(attribute(8, 32), DIM);
  });
  extended(scan::F1);
  EXPECT_EQ(run(1), SELECT_ACCEPTED);
  EXPECT_EQ(selector.selection_list,
            (std::vector<std::string>{"C:\\DRAW\\", "C:\\DRAW\\B03.PL2", "C:\\DRAW\\C02.PL2"}));
}

TEST_F(SelectorTest, AWheelNotchIsOneStepInTheListAndAPageInTheView) {
  std::vector<std::string> names;
  // One file more than a page holds: F101 to F170 fill the first page and F171 stands alone on the
  // second. Starting at 101 gives the numbers equal length, which keeps them in order.
  for (int i = 1; i <= FILES_PER_PAGE + 1; ++i) names.push_back("F" + std::to_string(100 + i) + ".PL2");
  files(names);
  start(true);
  extended(scan::F1);
  script().move(3, 7).motion(0, 48);  // on F103, with motion left over
  script().wheel(1);
  // One notch moves from row 7 to row 8 and no further; the motion left over from before must not
  // add a step.
  then([&] { EXPECT_EQ(attribute(8, 0), HIGHLIGHT); });
  script().wheel(-1);
  then([&] { EXPECT_EQ(attribute(7, 0), HIGHLIGHT); });
  // Two notches in one event make two steps, from row 7 to row 9.
  script().wheel(2);
  then([&] {
    EXPECT_EQ(attribute(9, 0), HIGHLIGHT);
    EXPECT_EQ(attribute(8, 0), DIM);
  });
  script().character(key::ESC);
  EXPECT_EQ(run(1), SELECT_CANCELLED);

  // Notches made in the fields move nothing in the list.
  script().wheel(3);
  // The three notches come before F1, while the fields are open. Had they been saved up, the view
  // would start on F171 instead of F101.
  extended(scan::F1);
  then([&] { EXPECT_EQ(row(5, 0, 8), "F101.PL2"); });
  script().wheel(1);
  then([&] { EXPECT_EQ(row(5, 0, 8), "F171.PL2"); });
  script().wheel(1);  // no page after the last: the view stays
  then([&] { EXPECT_EQ(row(5, 0, 8), "F171.PL2"); });
  script().wheel(-1);
  then([&] { EXPECT_EQ(row(5, 0, 8), "F101.PL2"); });
  // The view is back on the first of two pages, so the first ENTER turns to the second and the
  // next one leaves.
  enter();
  enter();
  EXPECT_EQ(run(0), SELECT_ACCEPTED);
}
