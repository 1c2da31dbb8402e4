/*
 * Checks the import command from its names to its messages, on a simulated machine whose drive C:
 * is a temporary host folder. Keys are queued on the terminal before the call that consumes them,
 * and the screen is read back by row, column and length afterwards. The last two tests need no
 * machine: they compare the wording of counted warnings and of declared units with fixed texts.
 */
#include "translator/import_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "console/status.h"
#include "format/model_messages.h"
#include "translator/model_message_texts.h"
#include "tests/fixtures/dxf_import.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
struct Menu {
  Menu() : s(StoreBinding::EXPANDED, 3000, 10000, dir.profile()), t(s.t.console, s.store) {
    dir.write("PART.DXF", dxf_entities({{0, "POINT"}, {10, "1"}, {20, "2"}, {30, "3"}}));
  }
  // The order of the members matters, since they are initialised as declared: the folder supplies
  // the store's machine profile, and the Translator takes the console and store of the member
  // before it.
  ScopedTempDir dir;
  TestStore s;
  Translator t;
};
}  // namespace

TEST(ImportCommand, BatchTakesTheNamesItIsGiven) {
  Menu m;
  m.t.batch_mode = true;
  m.t.dxf_file_name = "C:\\PART.DXF";
  m.t.drawing_file_name = "C:\\OUT.PL3";
  m.t.is_3d = true;
  const DxfTranslation translation = translate_dxf_to_drawing(m.t);
  EXPECT_FALSE(translation.cancelled);
  EXPECT_TRUE(translation.result.ok());
  // The point (1, 2, 3) of PART.DXF appears in the drawing as 16 32 -48: each coordinate times 16,
  // with the sign of Z reversed.
  EXPECT_NE(m.dir.read("OUT.PL3").find("\r\n16 32 -48\r\n"), std::string::npos);
  EXPECT_EQ(m.t.primary_drawing_ext, ".PL2") << "a batch leaves the extensions to its caller";
}

TEST(ImportCommand, InteractiveAsksForBothNames) {
  Menu m;
  m.t.is_3d = true;
  // A name that does not exist is asked again; an empty output name takes
  // the input's with the drawing extension.
  m.s.t.terminal.type("NONE").character(13).type("part").character(13).character(13);
  const DxfTranslation translation = translate_dxf_to_drawing(m.t);
  EXPECT_FALSE(translation.cancelled);
  // The answer "part" comes back in upper case with the default extension .DXF added.
  EXPECT_EQ(m.t.dxf_file_name, "PART.DXF");
  EXPECT_EQ(m.t.drawing_file_name, "PART.PL3");
  EXPECT_EQ(m.t.primary_drawing_ext, ".PL3");
  EXPECT_NE(m.dir.read("PART.PL3").find("\r\n16 32 -48\r\n"), std::string::npos);
}

TEST(ImportCommand, EscAtTheOutputNameCreatesNothing) {
  Menu m;
  // Character 13 is ENTER, which accepts the input name; 27 is ESC, given at the second question.
  m.s.t.terminal.type("PART").character(13).character(27);
  EXPECT_TRUE(translate_dxf_to_drawing(m.t).cancelled);
  EXPECT_EQ(m.s.t.row_text(10, 10, 59), "Enter the output Plancraft drawing name (or press \"ENTER\").");
  EXPECT_FALSE(std::filesystem::exists(m.dir.host("PART.PL2")));
}

TEST(ImportCommand, FailuresAreToldInTheMenu) {
  Menu m;
  m.t.batch_mode = true;
  m.t.dxf_file_name = "C:\\NONE.DXF";
  m.t.drawing_file_name = "C:\\OUT.PL2";
  // Queued in advance to answer the key wait after the message. Each failing call below needs a
  // key of its own.
  m.s.t.terminal.character(' ');
  EXPECT_NE(translate_dxf_to_drawing(m.t).result.open_status, 0);
  EXPECT_EQ(m.s.t.row_text(12, 10, 27), "Unable to open C:\\NONE.DXF.");
  EXPECT_EQ(m.s.t.row_text(13, 10, 28), "Press any key to continue...");
  EXPECT_FALSE(std::filesystem::exists(m.dir.host("OUT.PL2")));

  m.t.dxf_file_name = "C:\\PART.DXF";
  // The input now opens, but the folder NO was never made, so the failure moves on to creating the
  // output. It is told on the same row as the open failure.
  m.t.drawing_file_name = "C:\\NO\\OUT.PL2";
  m.s.t.terminal.character(' ');
  EXPECT_NE(translate_dxf_to_drawing(m.t).result.create_status, 0);
  EXPECT_EQ(m.s.t.row_text(12, 10, 31), "Unable to create C:\\NO\\OUT.PL2.");
}

TEST(ImportCommand, AFullDriveIsToldBelowTheProgressLines) {
  ScopedTempDir dir;
  MachineProfile profile = dir.profile();
  // The 400 points written below need more room than these 4500 bytes, so the import gets as far
  // as saving and fails there.
  profile.free_disk_bytes = 4500;
  TestStore s(StoreBinding::CONVENTIONAL, 3000, 10000, profile);
  Translator t(s.t.console, s.store);
  std::string points;
  for (int i = 0; i < 400; ++i) points += dxf_groups({{0, "POINT"}, {10, std::to_string(i)}, {20, "1"}});
  dir.write("BIG.DXF", dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + points + dxf_groups({{0, "ENDSEC"}}));
  // An existing drawing under the output name lets the test show that a failed write leaves the
  // old content in place.
  dir.write("BIG.PL2", "the old drawing");
  t.batch_mode = true;
  t.dxf_file_name = "C:\\BIG.DXF";
  t.drawing_file_name = "C:\\BIG.PL2";
  s.t.terminal.character(' ');
  EXPECT_EQ(translate_dxf_to_drawing(t).result.write_status, STATUS_FAILED);
  // The progress line is still on row 14 when the failure appears on row 16, so neither overwrites
  // the other.
  EXPECT_EQ(s.t.row_text(14, 10, 27), "Saving Plancraft Drawing...");
  EXPECT_EQ(s.t.row_text(16, 10, 43), "The drive is full: C:\\BIG.PL2 is unchanged.");
  EXPECT_EQ(dir.read("BIG.PL2"), "the old drawing");

  // The drive is as full as before, but no drawing has this name. That alone changes the ending of
  // the message from "is unchanged" to "was not written".
  t.drawing_file_name = "C:\\NEW.PL2";
  s.t.terminal.character(' ');
  EXPECT_EQ(translate_dxf_to_drawing(t).result.write_status, STATUS_FAILED);
  EXPECT_EQ(s.t.row_text(16, 10, 46), "The drive is full: C:\\NEW.PL2 was not written.");
  EXPECT_FALSE(std::filesystem::exists(dir.host("NEW.PL2")));
}

TEST(ImportCommand, AFileThatIsNoDxfFileIsToldWithAKeyWait) {
  Menu m;
  // The length is given because the text contains a zero byte, at which a plain C string would
  // end. It counts 18 characters, CR and LF, 0x1A and the zero: 22.
  m.dir.write("BIN.DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "rest");
  m.t.batch_mode = true;
  m.t.dxf_file_name = "C:\\BIN.DXF";
  m.t.drawing_file_name = "C:\\BIN.PL2";
  // Two keys are queued and one must remain, which shows that the failure waits exactly once.
  m.s.t.terminal.character(' ').character('x');
  EXPECT_EQ(translate_dxf_to_drawing(m.t).result.input_problem, "binary DXF files are not supported");
  EXPECT_EQ(m.s.t.row_text(16, 10, 47), "C:\\BIN.DXF: binary DXF files are not supported.");
  EXPECT_EQ(m.s.t.row_text(17, 10, 28), "Press any key to continue...");
  EXPECT_EQ(m.s.t.terminal.events_left(), 1u) << "one key was waited for";
  EXPECT_FALSE(std::filesystem::exists(m.dir.host("BIN.PL2")));
}

TEST(ImportCommand, WarningsNameWhatWasPassedOverAndWhereInTheOrderOfTheTable) {
  using namespace model_message;
  MessageCounts counts;
  // The messages are noted out of order on purpose. This one comes first here and last in the
  // expected list, while COORDINATES_ZEROED, noted tenth, comes first there.
  counts.note({NOT_TRANSLATED, "LWPOLYLINE: 120, HATCH: 4, MTEXT: 4"});
  counts.note({REFERENCES_LEFT}, 7);
  counts.note({INVALID_NUMBER, "AcDbLine", 12}, 3);
  counts.note({UNREADABLE_CODES, {}, 40}, 2);
  // Noted without a count, a message counts once, hence "1 lines" in the expected text.
  counts.note({LINES_CUT});
  counts.note({LAYERS_DROPPED}, 4);
  counts.note({REFERENCES_UNDEFINED}, 2);
  counts.note({CONVERSION_STOPPED_FULL});
  counts.note({ENTITIES_ENDED_BY_ENDBLK, {}, 99});
  counts.note({COORDINATES_ZEROED}, 5);
  counts.note({END_MARK_BEFORE_END, "10", 7});
  counts.note({TEXTS_PASSED_OVER}, 2);
  EXPECT_EQ(counted_warnings(dxftrans_message_texts(), counts),
            (std::vector<std::string>{
                "5 coordinates beyond single precision or not finite stored as 0",
                "3 invalid numbers in the DXF file, the first at line 12: \"AcDbLine\"",
                "2 lines that should hold a group code passed over, the first at line 40",
                "line 7: the file ends at a 0x1A mark; 10 bytes after it were not read",
                "2 texts not written: their size is 0 or not a finite number",
                "1 lines longer than 2049 characters cut",
                "an ENDBLK at line 99 ended the ENTITIES section; the entities after it were not read",
                "4 LAYER entries after the 255th dropped",
                "2 block references to undefined blocks dropped",
                "block conversion stopped: the drawing store is full",
                "7 block references not expanded",
                "LWPOLYLINE: 120, HATCH: 4, MTEXT: 4 not translated",
            }));
}

TEST(ImportCommand, TheDeclaredUnitIsNamedWithItsNumber) {
  DxfImportReport report;
  // A fresh report has no declared unit, which gives an empty text; the case of 0 below must still
  // be named.
  EXPECT_EQ(declared_units_text(report), "");
  const struct {
    int32_t insunits;
    const char* text;
  } cases[] = {{4, "millimetres ($INSUNITS 4)"},
               {0, "unitless ($INSUNITS 0)"},
               {2, "feet ($INSUNITS 2)"},
               {-3, "$INSUNITS -3, which names no unit"},
               {25, "$INSUNITS 25, which names no unit"}};
  // One report serves all cases, since each pass overwrites the declared unit. The numbers -3 and
  // 25 have no name but still appear in the text.
  for (const auto& c : cases) {
    report.declared_units = c.insunits;
    EXPECT_EQ(declared_units_text(report), c.text);
  }
}
