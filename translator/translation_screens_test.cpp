/*
 * Runs whole translations on a test console and checks the text and the attributes they leave in
 * the cells. Each test writes a small input file to a temporary drive, gives the Translator both
 * names and runs the import or the export command, which calls the progress screens on its way.
 */
#include "translator/translation_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "translator/export_command.h"
#include "translator/import_command.h"
#include "tests/fixtures/dxf_import.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
/// dxftrans's menu in a temporary drive C:, translating the names it is given.
struct Menu {
  Menu() : s(StoreBinding::EXPANDED, 3000, 10000, dir.profile()), t(s.t.console, s.store) {
    t.batch_mode = true;
    t.dxfhead_path = "";
  }
  /// Every cell of the row from the column in one attribute.
  bool row_in(int row, int first, int last, uint8_t attribute) const {
    for (int column = first; column <= last; ++column) {
      if (s.t.attribute(row, column) != attribute) return false;
    }
    return true;
  }
  // The order of these three matters: members are built as declared, s takes its profile from dir,
  // and t keeps references to the console and the store of s. They are destroyed in reverse.
  ScopedTempDir dir;
  TestStore s;
  Translator t;
};
}  // namespace

TEST(TranslationScreens, ADxfFileShowsTheTitleTheNamesAndBothSteps) {
  Menu m;
  // One POINT: group code 0 names the entity, 10 and 20 give its x and y.
  m.dir.write("IN.DXF", dxf_entities({{0, "POINT"}, {10, "1"}, {20, "2"}}));
  m.t.dxf_file_name = "C:\\IN.DXF";
  m.t.drawing_file_name = "C:\\OUT.PL3";
  ASSERT_TRUE(translate_dxf_to_drawing(m.t).result.ok());
  const Console& c = m.s.t.console;
  EXPECT_EQ(m.s.t.row_text(1, 27, 24), PROGRAM_TITLE);
  EXPECT_TRUE(m.row_in(1, 27, 50, c.ATTR_BRIGHT));
  EXPECT_EQ(m.s.t.row_text(10, 10, 38), "Translating C:\\IN.DXF to C:\\OUT.PL3...");
  // The columns follow from the lengths: 12 characters from column 10 end at 21, the 9 of the
  // first name at 30, the 4 of the joining word at 34, the 10 of the second name at 44 and the
  // dots at 47.
  EXPECT_TRUE(m.row_in(10, 10, 21, c.ATTR_NORMAL));
  EXPECT_TRUE(m.row_in(10, 22, 30, c.ATTR_BRIGHT)) << "the names stand out";
  EXPECT_TRUE(m.row_in(10, 31, 34, c.ATTR_NORMAL));
  EXPECT_TRUE(m.row_in(10, 35, 44, c.ATTR_BRIGHT));
  EXPECT_TRUE(m.row_in(10, 45, 47, c.ATTR_NORMAL));
  EXPECT_EQ(m.s.t.row_text(12, 10, 20), "Converting Blocks...");
  EXPECT_EQ(m.s.t.row_text(14, 10, 27), "Saving Plancraft Drawing...");
  EXPECT_TRUE(m.row_in(14, 10, 36, c.ATTR_NORMAL));
  EXPECT_EQ(m.s.t.row_text(0), std::string(80, ' '));
  EXPECT_TRUE(m.row_in(0, 0, 79, c.ATTR_NORMAL)) << "the screen is blanked first";
}

TEST(TranslationScreens, ADrawingShowsTheTitleThenTheNamesOverTheLoadingLine) {
  Menu m;
  m.dir.write("IN.PL2", "0 0 10 10 0\r\n1 2 1 0 0 7 0\r\n0 0\r\n1 1\r\n");
  m.t.drawing_file_name = "C:\\IN.PL2";
  m.t.dxf_file_name = "C:\\OUT.DXF";
  ASSERT_TRUE(export_drawing_to_dxf(m.t).ok());
  const Console& c = m.s.t.console;
  EXPECT_EQ(m.s.t.row_text(1, 27, 24), PROGRAM_TITLE);
  EXPECT_TRUE(m.row_in(1, 27, 50, c.ATTR_BRIGHT));
  // Row 10 is blanked from column 10 to 78 before the line is written.
  EXPECT_EQ(m.s.t.row_text(10, 0, 80),
            std::string(10, ' ') + "Translating C:\\IN.PL2 to C:\\OUT.DXF..." + std::string(32, ' '));
  EXPECT_TRUE(m.row_in(10, 22, 30, c.ATTR_BRIGHT));
  EXPECT_TRUE(m.row_in(10, 35, 44, c.ATTR_BRIGHT));
  // The dots and the cleared rest of the line share the normal attribute.
  EXPECT_TRUE(m.row_in(10, 45, 78, c.ATTR_NORMAL));
}
