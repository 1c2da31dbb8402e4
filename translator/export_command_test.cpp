/*
 * Exports drawings that must fail and checks the returned result, the message on the screen and
 * the files left in a temporary folder. Batch mode keeps the name prompts away, so the scripted
 * keys go to the wait after the message.
 */
#include "translator/export_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_store.h"

namespace {
// The translator is built on the console and store of s, so s has to be declared first: members
// are initialized in declaration order.
struct Menu {
  explicit Menu(MachineProfile profile) : s(StoreBinding::EXPANDED, 3000, 10000, profile), t(s.t.console, s.store) {
    t.batch_mode = true;
    t.dxfhead_path = "";
  }
  TestStore s;
  Translator t;
};
}  // namespace

TEST(ExportCommand, AFileThatIsNoDrawingIsToldWithAKeyWaitAndTheOldOutputStays) {
  ScopedTempDir dir;
  dir.write("NOTES.PL2", "PLAN OF THE HOUSE\r\n1 2 1 0 0 7 0\r\n0 0\r\n1 1\r\n");
  dir.write("NOTES.DXF", "the old DXF file");
  Menu m(dir.profile());
  m.t.drawing_file_name = "C:\\NOTES.PL2";
  m.t.dxf_file_name = "C:\\NOTES.DXF";
  // Two keys are queued but one should be used: the space ends the wait and the x must still be
  // there afterwards.
  m.s.t.terminal.character(' ').character('x');
  EXPECT_EQ(export_drawing_to_dxf(m.t).input_problem, "not a drawing: its first line is not a header line");
  EXPECT_EQ(m.s.t.row_text(12, 10, 65), "C:\\NOTES.PL2: not a drawing: its first line is not a header line.");
  EXPECT_EQ(m.s.t.row_text(13, 10, 28), "Press any key to continue...");
  EXPECT_EQ(m.s.t.terminal.events_left(), 1u) << "one key was waited for";
  EXPECT_EQ(dir.read("NOTES.DXF"), "the old DXF file");
}

TEST(ExportCommand, AFullDriveSaysTheOldFileIsUnchanged) {
  ScopedTempDir dir;
  MachineProfile profile = dir.profile();
  // The small drawing needs more than these 500 bytes as a DXF file, so the failure comes while
  // writing.
  profile.free_disk_bytes = 500;
  dir.write("IN.PL2", "0 0 10 10 0\r\n1 2 1 0 0 7 0\r\n0 0\r\n1 1\r\n");
  dir.write("IN.DXF", "the old DXF file");
  Menu m(profile);
  m.t.drawing_file_name = "C:\\IN.PL2";
  m.t.dxf_file_name = "C:\\IN.DXF";
  m.s.t.terminal.character(' ');
  EXPECT_EQ(export_drawing_to_dxf(m.t).write_status, 27);
  EXPECT_EQ(m.s.t.row_text(12, 10, 42), "The drive is full: C:\\IN.DXF is unchanged.");
  EXPECT_EQ(dir.read("IN.DXF"), "the old DXF file");
  // The two entries are IN.PL2 and IN.DXF.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file is left";
}
