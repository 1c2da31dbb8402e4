#include "plotopt/selector_form.h"

#include <gtest/gtest.h>

#include "ui/file_selector.h"
#include "plotopt/prompts.h"
#include "tests/fixtures/optimizer_session.h"

namespace {
constexpr uint8_t BRIGHT = 0x1F, HIGHLIGHT = 0x71, CHOSEN_CURSOR = 0x7C;
}  // namespace

TEST(PlotoptSelector, FieldsMessagesAndOneRememberedEntryForEveryMode) {
  OptimizerSession s;
  s.drawing("A.PL2", plot_lines(1));
  s.temp.make_folder("OTHER");
  s.start(OptimizerSession::profile(), false, false);
  Optimizer& o = *s.o;
  for (int mode : {SELECT_LISTING, SELECT_ONE_DRAWING}) {
    SCOPED_TRACE(mode);
    // The same labels in every mode, the fields at column 30.
    s.then([&] {
      EXPECT_EQ(s.row(9, 5, 65), "Default Drive and Path:  C:\\DRAW\\" + std::string(32, ' '));
      EXPECT_EQ(s.row(10, 9, 33), "File Specification:  *.PL2       ");
      EXPECT_EQ(s.attribute(9, 30), HIGHLIGHT);
      EXPECT_EQ(s.attribute(10, 30), BRIGHT);
      EXPECT_EQ(s.row(11), std::string(80, ' '));
      EXPECT_EQ(s.row(0, 27, 38), "Plancraft Plotter Optimization Program");
    });
    // Down and Up switch between the two fields.
    s.script().extended(scan::DOWN);
    s.then([&] { EXPECT_EQ(s.attribute(10, 30), HIGHLIGHT); });
    s.script().extended(scan::DOWN);
    s.then([&] { EXPECT_EQ(s.attribute(9, 30), HIGHLIGHT); });
    s.script().extended(scan::UP);
    // An invalid specification, then a path that cannot be searched; the
    // fields show the remembered values again after each message.
    s.script().type("a!b").extended(scan::F1);
    s.then([&] {
      EXPECT_EQ(s.row(20, 9, 57), "Invalid File Specification.  Press any key to continue...");
      EXPECT_EQ(s.attribute(20, 9), BRIGHT);
    });
    s.script().character(' ');
    s.then([&] { EXPECT_EQ(s.row(10, 30, 5), "*.PL2"); });
    s.script().extended(scan::UP).type("c:\\nodir").extended(scan::F1);  // F1 ends the edit and accepts
    s.then([&] { EXPECT_EQ(s.row(20, 9, 57), "Invalid Drive or Path Name.  Press any key to continue..."); });
    s.script().character(' ').character(key::ESC);
    EXPECT_EQ(select_plot_files(o, mode), mode == SELECT_LISTING ? SELECT_ACCEPTED : SELECT_CANCELLED);
    s.expect_script_done();
  }

  // A path accepted in one mode is where every mode starts.
  s.script().type("c:\\other").extended(scan::F1);
  s.then([&] { EXPECT_EQ(s.row(5, 0, 23), "No drawings were found."); });
  s.script().character(' ');
  EXPECT_EQ(select_plot_files(o, SELECT_DRAWINGS), SELECT_CANCELLED);
  s.then([&] { EXPECT_EQ(s.row(9, 30, 9), "C:\\OTHER\\"); });
  s.script().character(key::ESC);
  EXPECT_EQ(select_plot_files(o, SELECT_LISTING), SELECT_ACCEPTED);
  s.expect_script_done();
  EXPECT_EQ(o.selector.remembered_paths[0], "C:\\OTHER\\");
}

TEST(PlotoptSelector, SeveralDrawingsWithTypedNamesTriedInEveryDrawingExtension) {
  OptimizerSession s;
  s.drawing("A.PL2", plot_lines(1));
  s.drawing("PART.PL3", plot_lines(1));
  s.drawing("OLD.VX1", plot_lines(1));
  s.start(OptimizerSession::profile(), false, false);
  s.script().extended(scan::F1);
  s.then([&] {
    EXPECT_EQ(s.row(4, 0, 25), "No. of Files Selected:  0");
    EXPECT_EQ(s.row(20, 18, 16), "\xBA Accept  [F1] \xBA");
    EXPECT_EQ(s.row(3, 0, 19), "Directory: C:\\DRAW\\");
  });
  s.script().character(key::ENTER);  // A
  s.script().extended(scan::INSERT).type("part").character(key::ENTER);
  s.script().extended(scan::INSERT).type("old").character(key::ENTER);
  s.then([&] {
    EXPECT_EQ(s.row(4, 0, 25), "No. of Files Selected:  3");
    EXPECT_EQ(s.attribute(5, 0), CHOSEN_CURSOR);  // A, the one file listed, chosen and under the cursor
  });
  // A name with an extension that does not exist, and one that is not a name.
  s.script().extended(scan::INSERT).type("part.pl2").character(key::ENTER);
  s.then([&] { EXPECT_EQ(s.row(24, 1, 45), "File NOT found.  Press any key to continue..."); });
  s.script().character(' ');
  s.script().extended(scan::INSERT).type("a*").character(key::ENTER);
  s.then([&] { EXPECT_EQ(s.row(24, 0, 48), "Invalid File Name.  Press any key to continue..."); });
  s.script().character(' ').extended(scan::F1);
  EXPECT_EQ(select_plot_files(*s.o, SELECT_DRAWINGS), SELECT_ACCEPTED);
  s.expect_script_done();
  const FileSelector& selector = s.o->selector;
  EXPECT_EQ(selector.selection_count, 3);
  EXPECT_EQ(selector.selection_list,
            (std::vector<std::string>{"", "C:\\DRAW\\A.PL2", "C:\\DRAW\\PART.PL3", "C:\\DRAW\\OLD.VX1"}));
}
