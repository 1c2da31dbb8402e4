#include "translator/menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "console/keys.h"
#include "console/mouse.h"
#include "tests/fixtures/checkpoint_machine.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
// The screen attributes the checks expect, with the background in the high half of the byte and
// the foreground in the low half.
constexpr uint8_t NORMAL = 0x1E, BRIGHT = 0x1F, DIM = 0x17, HIGHLIGHT = 0x71;
/// A DXF file with nothing to draw.
constexpr const char* EMPTY_DXF = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// Read in binary mode, so the line ends of the file stay as they are and whole files can be
// compared.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(PLANCRAFT_SOURCE_DIR) + "/tests/fixtures/golden/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// dxftrans on a headless machine: drive C: a temporary folder whose \DRAW
/// is current and holds the golden drawing's template as DXFHEAD.SYS;
/// drive D: another folder. The script must end with item 8.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.write("DRAW/DXFHEAD.SYS", golden("TEMPLATE.SYS"));
    temp.make_folder("D/OUT");
  }
  // Called by the test itself and not by SetUp, so that a test can add its files first and choose
  // whether there is a mouse.
  void start(bool mouse = false) {
    MachineProfile profile = temp.profile();
    // Added to the map of the temporary folder, so D:\OUT in a script is D/OUT in that folder.
    profile.drive_map += ";D=" + temp.host("D");
    // The first test expects the same 30 pages to be free again at the end.
    profile.expanded_free_pages = 30;
    m = std::make_unique<CheckpointMachine>(profile, mouse);
    ASSERT_EQ(m->machine.dos.change_directory("C:\\DRAW"), DOS_OK);
    t = std::make_unique<Translator>(m->console, store);
  }
  // Plays the script to its end. Leftover checks would mean expectations that never ran, and
  // leftover events a program that ended too early, so both counts must be zero.
  void run() {
    EXPECT_EQ(run_dxftrans(*t), StartupEnd::READY);
    EXPECT_EQ(script().checks_left(), 0u);
    EXPECT_EQ(script().events_left(), 0u);
  }
  CheckpointTerminal& script() { return m->terminal; }
  // The check runs later, inside run(), so whatever it captures by reference must still exist
  // then.
  void then(std::function<void()> check) { script().then(std::move(check)); }
  // The digit only moves the highlight to item 8; ENTER issues the command.
  void stop() { script().character('8').character(key::ENTER); }
  std::string row(int r, int column = 0, int count = SCREEN_COLUMNS) const { return m->row_text(r, column, count); }
  uint8_t attribute(int r, int column) const { return m->attribute(r, column); }
  /// The items drawn highlighted, 1 to 8.
  std::vector<int> highlighted() const {
    std::vector<int> items;
    for (int k = 1; k <= 8; ++k) {
      // Item k stands on row 4 + k, from row 5 for item 1 to row 12 for item 8.
      if (attribute(4 + k, 15) == HIGHLIGHT) items.push_back(k);
    }
    return items;
  }

  // Declared first and so destroyed last, after the translator, the store and the machine that
  // work with the folder.
  ScopedTempDir temp;
  std::unique_ptr<CheckpointMachine> m;
  DrawingStore store;
  std::unique_ptr<Translator> t;
};
}  // namespace

// "A:PLAN.V2.PL3" shows that the cut is at the first period and not the last, and "D:\OUT\" that a
// path without a file name leaves nothing.
TEST(BatchBaseName, DriveDirectoriesAndExtensionGo) {
  const struct {
    const char* full;
    const char* base;
  } cases[] = {{"C:\\DRAW\\HOUSE.PL2", "HOUSE"}, {"A:PLAN.V2.PL3", "PLAN"}, {"X", "X"},
               {"\\A\\B\\C.DXF", "C"},       {"D:\\OUT\\", ""}};
  for (const auto& c : cases) EXPECT_EQ(batch_base_name(c.full), c.base) << c.full;
}

TEST_F(MenuTest, ScreenAtStartAndTheKeysThatDoNothing) {
  start();
  // Shared by two checks: the first records the screen's generation, the second compares it after
  // the keys that must not draw.
  uint64_t generation = 0;
  then([&] {
    EXPECT_EQ(row(1, 27, 24), "Plancraft DXF Translator");
    EXPECT_EQ(attribute(1, 27), BRIGHT);
    EXPECT_EQ(row(3, 7, 3), "\xC9\xCD\xCD");
    // Columns 71 to 73, so the last character is the lower right corner of the box at row 14,
    // column 73.
    EXPECT_EQ(row(14, 71, 3), "\xCD\xCD\xBC");
    EXPECT_EQ(attribute(3, 7), DIM);
    EXPECT_EQ(row(5, 15, 47), "1. Translate a Plancraft Drawing to DXF Format.");
    EXPECT_EQ(row(6, 15, 54), "2. Translate Several Plancraft Drawings to DXF Format.");
    EXPECT_EQ(row(8, 15, 55), "4. Translate Several DXF Files to Plancraft 2-D Format.");
    EXPECT_EQ(row(12, 15, 20), "8. Stop the Program.");
    EXPECT_EQ(row(17, 15, 35), "Use ARROW keys to select a command.");
    EXPECT_EQ(row(18, 15, 35), "Press \"ENTER\" to issue the command.");
    EXPECT_EQ(attribute(18, 15), DIM);
    EXPECT_EQ(highlighted(), std::vector<int>{1});
    // Item 1 is 47 characters long and starts at column 15, so it fills columns 15 to 61 and
    // column 62 is the first one after it.
    EXPECT_EQ(attribute(5, 62), NORMAL);  // width 0: the highlight ends with the text
    EXPECT_EQ(attribute(6, 15), NORMAL);
    EXPECT_EQ(m->machine.video.cursor_row(), 5);
    EXPECT_EQ(m->machine.video.cursor_column(), 15);
    generation = m->machine.video.generation();
  });
  // Up at the top, the digits 9 and 0, ESC, F1: nothing is redrawn.
  script().extended(scan::UP).character('9').character('0').character(key::ESC).extended(scan::F1);
  then([&] { EXPECT_EQ(m->machine.video.generation(), generation); });
  // The digit 8 only highlights item 8; ENTER then ends the program.
  script().character('8');
  then([&] {
    EXPECT_EQ(highlighted(), std::vector<int>{8});
    EXPECT_EQ(m->machine.video.cursor_row(), 12);
  });
  script().extended(scan::DOWN);  // no wrap at the bottom
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{8}); });
  script().character(key::ENTER);
  run();
  for (int r = 0; r < SCREEN_ROWS; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << r;
  // This cell was highlighted while item 8 was selected, so the attribute shows that the colours
  // were reset as well as the characters.
  EXPECT_EQ(attribute(12, 15), 0x07);
  EXPECT_EQ(m->machine.video.cursor_row(), 0);
  EXPECT_EQ(m->machine.video.cursor_column(), 1);
  EXPECT_EQ(m->machine.ems.free_pages(), 30);  // expanded memory given back
}

TEST_F(MenuTest, AnArrowRedrawsOnlyTheItemLeftAndTheItemEntered) {
  start();
  // Puts a mark over the "5" of item 5, on row 9. A redraw of that item would write the digit
  // back, so the mark tells whether the row was touched.
  then([&] {
    m->machine.video.set_cursor(9, 15);
    m->machine.video.write_char_attr('#', NORMAL, 1);
  });
  script().extended(scan::DOWN);
  then([&] {
    EXPECT_EQ(highlighted(), std::vector<int>{2});
    EXPECT_EQ(row(5, 15, 2), "1.");
    EXPECT_EQ(row(9, 15, 2), "#.");  // item 5 was not drawn again
  });
  // From item 2 the highlight goes to 3, back to 2 and then to 1.
  script().extended(scan::DOWN).extended(scan::UP).extended(scan::UP);
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{1}); });
  stop();
  run();
}

TEST_F(MenuTest, MouseMotionMovesTheHighlightAndTheLeftButtonRunsTheCommand) {
  start(true);
  // A step takes 64 mickeys, so this moves the highlight from item 1 to item 2.
  script().motion(0, 64);
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{2}); });
  // 40 and 40 make 80: the first motion is too short for a step, the second completes one and
  // leaves 16 over.
  script().motion(0, 40).motion(0, 40);  // 80 mickeys: one step and a rest
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{3}); });
  // The rest of 16 is used up first and the remaining 64 make one step up, from item 3 to item 2.
  script().motion(0, -64 - 16);
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{2}); });
  script().press(MOUSE_BUTTON_RIGHT).release(MOUSE_BUTTON_RIGHT);  // does nothing
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{2}); });
  // Six steps down from item 2 reach item 8, which the left button then runs without ENTER.
  for (int i = 0; i < 6; ++i) script().motion(0, 64);
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{8}); });
  script().press(MOUSE_BUTTON_LEFT);
  run();
  EXPECT_EQ(row(12), std::string(80, ' '));
}

TEST_F(MenuTest, APressOnAnItemsTextRunsThatItemAndAPressElsewhereTheHighlightedOne) {
  start(true);
  script().press_at(MOUSE_BUTTON_LEFT, 62, 9).release(MOUSE_BUTTON_LEFT);  // the last cell of item 5's text
  then([&] {
    EXPECT_EQ(row(10, 10, 49), "Enter the input DXF file name (or press \"ENTER\").");
    EXPECT_TRUE(t->is_3d);
  });
  script().character(key::ESC);
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{5}); });
  script().character('7').press_at(MOUSE_BUTTON_LEFT, 63, 9).release(MOUSE_BUTTON_LEFT);  // past item 5's text
  then([&] { EXPECT_EQ(row(8, 8, 23), "Default Drive and Path:"); });
  script().character(key::ESC);
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{7}); });
  script().press_at(MOUSE_BUTTON_LEFT, 15, 12);  // item 8
  run();
  EXPECT_EQ(row(12), std::string(80, ' '));
}

TEST_F(MenuTest, ItemOneWithTypedNamesWritesTheDxfFile) {
  temp.write("DRAW/LINES.PL3", golden("LINES.PL3"));
  start();
  // Item 1 is highlighted at the start, so ENTER alone issues it.
  script().character(key::ENTER);
  then([&] {
    EXPECT_EQ(row(10, 10, 58), "Enter the input Plancraft drawing name (or press \"ENTER\").");
    EXPECT_EQ(row(11, 10, 2), ": ");
  });
  // The name has no period and LINES.PL2 does not exist, so the secondary extension is tried and
  // finds the file. The small letters show that names are used in upper case.
  script().type("lines").character(key::ENTER);  // found as LINES.PL3
  then([&] { EXPECT_EQ(row(10, 10, 50), "Enter the output DXF file name (or press \"ENTER\")."); });
  script().type("d:\\out\\lines").character(key::ENTER);
  then([&] {
    EXPECT_EQ(highlighted(), std::vector<int>{1});  // back in the menu, fully drawn
    EXPECT_EQ(row(12, 15, 20), "8. Stop the Program.");
  });
  stop();
  run();
  EXPECT_EQ(temp.read("D/OUT/LINES.DXF"), golden("LINES.DXF"));
  EXPECT_TRUE(t->is_3d);  // from the input name
}

TEST_F(MenuTest, ItemOneCancelledWritesNothingAndAFailedCreateIsTold) {
  temp.write("DRAW/LINES.PL3", golden("LINES.PL3"));
  // The script holds no answer to a question about re-using the file, so the folder must pass the
  // name check as not found and fail only when the file is created.
  temp.make_folder("DRAW/BUSY.DXF");  // a folder where the output should go
  start();
  // ESC at the output name returns to the menu with item 1 still highlighted, which is why the
  // next line can start with ENTER.
  script().character(key::ENTER).type("LINES").character(key::ENTER).character(key::ESC);
  script().character(key::ENTER).type("LINES").character(key::ENTER).type("BUSY").character(key::ENTER);
  then([&] {
    EXPECT_EQ(row(12, 10, 26), "Unable to create BUSY.DXF.");
    EXPECT_EQ(row(13, 10, 28), "Press any key to continue...");
  });
  script().character(' ');
  stop();
  run();
  // LINES.DXF is the name that the cancelled command would have offered as its default.
  EXPECT_FALSE(std::filesystem::exists(temp.host("DRAW/LINES.DXF")));
}

TEST_F(MenuTest, ItemTwoExportsEachChosenDrawingUnderItsBaseName) {
  const std::string drawing = golden("LINES.PL3");
  temp.write("DRAW/HOUSE.PL2", drawing.substr(0, drawing.find("1 4 1.0000")));  // the header only
  temp.write("DRAW/HOUSE.PL3", drawing);
  temp.write("DRAW/PLAN.PL2", drawing);
  start();
  script().character('2').character(key::ENTER);
  // The fields: *.PL2 becomes *.PL*, the output path D:\OUT.
  script().character(key::ENTER).type("*.PL*").character(key::ENTER).type("D:\\OUT").character(key::ENTER);
  // HOUSE.PL2, HOUSE.PL3, PLAN.PL2 in the list: choose all three, F1.
  script().character(key::ENTER).character(key::ENTER).character(key::ENTER).extended(scan::F1);
  stop();
  run();
  EXPECT_EQ(t->selector.remembered_paths[2], "D:\\OUT\\");
  EXPECT_EQ(t->selector.selection_count, 0);
  EXPECT_FALSE(t->batch_mode);
  EXPECT_FALSE(t->is_3d);  // a batch leaves the menu's is_3d alone
  // HOUSE.DXF was written twice; the later one, from HOUSE.PL3, stays. Each
  // drawing is exported in the form of its own extension: the .PL3 one
  // keeps the Z coordinates (groups 30) that the same lines lose in a .PL2.
  const std::string house = temp.read("D/OUT/HOUSE.DXF");
  const std::string plan = temp.read("D/OUT/PLAN.DXF");
  const auto z_groups = [](const std::string& dxf) {
    size_t count = 0;
    for (size_t at = dxf.find("\r\n 30\r\n"); at != std::string::npos; at = dxf.find("\r\n 30\r\n", at + 1)) ++count;
    return count;
  };
  EXPECT_NE(house.find("POLYLINE"), std::string::npos);
  EXPECT_NE(plan.find("POLYLINE"), std::string::npos);
  EXPECT_GT(z_groups(house), z_groups(plan));
}

TEST_F(MenuTest, TheFilesWrittenAreNotedOnceEachAsTheHostFilesTheUserOpens) {
  const std::string drawing = golden("LINES.PL3");
  temp.write("DRAW/HOUSE.PL2", drawing);
  temp.write("DRAW/HOUSE.PL3", drawing);
  temp.write("DRAW/PLAN.PL2", drawing);
  temp.write("D/OUT/plan.dxf", "old");  // PLAN.DXF replaces it under its host name
  temp.write("DRAW/PART.DXF", EMPTY_DXF);
  temp.make_folder("DRAW/BUSY.DXF");
  start();
  // Item 2: HOUSE.DXF twice and PLAN.DXF; item 1 fails to create BUSY.DXF;
  // item 3 writes PART.PL2.
  script().character('2').character(key::ENTER);
  script().character(key::ENTER).type("*.PL*").character(key::ENTER).type("D:\\OUT").character(key::ENTER);
  script().character(key::ENTER).character(key::ENTER).character(key::ENTER).extended(scan::F1);
  script().character('1').character(key::ENTER).type("PLAN").character(key::ENTER).type("BUSY").character(key::ENTER);
  script().character(' ');
  script().character('3').character(key::ENTER).type("PART").character(key::ENTER).character(key::ENTER);
  stop();
  run();
  EXPECT_EQ(t->written_files.names, (std::vector<std::string>{temp.host("D/OUT/HOUSE.DXF"), temp.host("D/OUT/plan.dxf"),
                                                        temp.host("DRAW/PART.PL2")}));
  EXPECT_NE(temp.read("D/OUT/plan.dxf"), "old");
}

TEST_F(MenuTest, ThreeDimensionalWorkSwitchesTheExtensionsAndItemSevenLists) {
  temp.write("DRAW/A.PL3", "");
  start();
  // Item 5 sets is_3d (ESC at its first name question).
  script().character('5').character(key::ENTER).character(key::ESC);
  script().character('7').character(key::ENTER);
  // The listing offers the specification of entry 0, which the menu loop has rebuilt for 3-D work.
  then([&] { EXPECT_EQ(row(9, 32, 5), "*.PL3"); });
  script().character(key::ENTER).character(key::ENTER);
  then([&] { EXPECT_EQ(row(5, 0, 5), "A.PL3"); });
  script().character(key::ENTER);  // the last page: back to the menu
  then([&] {
    EXPECT_EQ(highlighted(), std::vector<int>{7});
    EXPECT_EQ(t->selector.remembered_specs[1], "*.PL2");
    EXPECT_EQ(t->primary_drawing_ext, ".PL3");
  });
  // Item 3 clears is_3d before it asks for a name. After ESC the next menu pass swaps the
  // extensions back, which the check below sees.
  script().character('3').character(key::ENTER).character(key::ESC);
  then([&] {
    EXPECT_EQ(t->primary_drawing_ext, ".PL2");
    EXPECT_EQ(t->selector.remembered_specs[0], "*.PL2");
    EXPECT_EQ(t->selector.remembered_specs[1], "*.PL3");
  });
  stop();
  run();
}

TEST_F(MenuTest, ItemSixTranslatesEachChosenDxfFileAndReplacesTheDrawing) {
  temp.write("CAD/PART.DXF", EMPTY_DXF);
  temp.write("DRAW/PART.PL3", "old");
  start();
  script().character('6').character(key::ENTER);
  // Only the input path is changed; the other two fields are accepted as offered.
  script().type("C:\\CAD").character(key::ENTER).character(key::ENTER).character(key::ENTER);  // the fields
  script().character(key::ENTER).extended(scan::F1);  // PART.DXF chosen
  // Being back in the menu without another key shows that the batch replaced the existing PART.PL3
  // without a question.
  then([&] { EXPECT_EQ(highlighted(), std::vector<int>{6}); });
  // ESC in the selector of item 4 translates nothing and leaves is_3d cleared.
  script().character('4').character(key::ENTER).character(key::ESC);
  then([&] {
    EXPECT_FALSE(t->is_3d);
    EXPECT_FALSE(t->batch_mode);
  });
  stop();
  run();
  EXPECT_NE(temp.read("DRAW/PART.PL3"), "old");
  // The drawing goes to the output path, C:\DRAW, and not beside the DXF file it came from.
  EXPECT_FALSE(std::filesystem::exists(temp.host("CAD/PART.PL3")));
  // Entry 2 holds the path of the DXF files in both directions: the input path here, the output
  // path in item 2. Entry 1 holds the path of the drawings.
  EXPECT_EQ(t->selector.remembered_paths[2], "C:\\CAD\\");
  EXPECT_EQ(t->selector.remembered_paths[1], "C:\\DRAW\\");
}
