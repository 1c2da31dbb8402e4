/*
 * Runs whole translations, from a DXF file in a temporary folder standing in for drive C: to the
 * drawing file beside it, and checks the bytes written, the statuses, the counts and the progress
 * steps. A Translation holds the folder, the store and the progress log together. Since its store
 * outlives a run, a second run on the same object shows what carries over from file to file and
 * what does not. The failure tests put an old drawing in place first and check that it survives
 * and that no temporary file stays behind.
 */
#include "dxfin/import_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>
#include <string>

#include "console/status.h"
#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
/// A DXF file in a temporary drive C:, translated into C:\OUT.PL2 or .PL3.
struct Translation {
  // The input is written once the store and its console exist; free_bytes limits the room on the
  // drive, and leaving it out sets no figure.
  explicit Translation(const std::string& dxf, std::optional<int64_t> free_bytes = std::nullopt)
      : s(StoreBinding::EXPANDED, 3000, 10000, profile_of(dir, free_bytes)) {
    dir.write("IN.DXF", dxf);
  }
  // Static, because it is called from the initialiser list, while the Translation is still being
  // built.
  static MachineProfile profile_of(const ScopedTempDir& folder, std::optional<int64_t> free_bytes) {
    MachineProfile profile = folder.profile();
    profile.free_disk_bytes = free_bytes;
    return profile;
  }
  // The input is C:\IN.DXF in each run, so a test that wants a second file overwrites that one and
  // calls run again.
  DxfImportResult run(bool is_3d, const std::string& output = "") {
    const std::string name = output.empty() ? (is_3d ? "C:\\OUT.PL3" : "C:\\OUT.PL2") : output;
    DxfImportOptions options;
    options.is_3d = is_3d;
    return import_dxf_to_drawing(s.t.console, s.store, "C:\\IN.DXF", name, options, progress);
  }
  // Must stay declared before s: members are initialised in the order of declaration, and s takes
  // its machine profile from this folder.
  ScopedTempDir dir;
  TestStore s;
  ProgressLog progress;
};

// Two lines on WALLS that meet at (10, 0), a 3D face at height 1, and a reference to the block
// DOOR placed at (2, 3) and turned by 90 degrees. DOOR holds one line from (0, 0) to (1, 0).
const std::string SAMPLE =
    dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
                {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "2"},
                {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"},
                {0, "LAYER"}, {2, "WALLS"}, {70, "0"}, {62, "3"}, {6, "DASHED"}, {0, "ENDTAB"}, {0, "ENDSEC"},
                {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "DOOR"}, {70, "0"}, {10, "0"}, {20, "0"},
                {30, "0"}, {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
                {0, "ENDBLK"}, {8, "0"}, {0, "ENDSEC"},
                {0, "SECTION"}, {2, "ENTITIES"},
                {0, "LINE"}, {8, "WALLS"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "10"}, {21, "0"}, {31, "0"},
                {0, "LINE"}, {8, "WALLS"}, {10, "10"}, {20, "0"}, {30, "0"}, {11, "10"}, {21, "5.5"}, {31, "0"},
                {0, "3DFACE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "1"}, {21, "0"}, {31, "1"},
                {12, "1"}, {22, "1"}, {32, "1"}, {13, "0"}, {23, "1"}, {33, "1"},
                {0, "INSERT"}, {8, "0"}, {2, "DOOR"}, {10, "2"}, {20, "3"}, {30, "0"}, {50, "90"},
                {0, "ENDSEC"}, {0, "EOF"}});
}  // namespace

TEST(ImportDriver, ThreeDimensionalDrawingOfTheSample) {
  Translation t(SAMPLE);
  const DxfImportResult result = t.run(true);
  EXPECT_TRUE(result.ok());
  // Coordinates come out 16 times as large, with z negated: 5.5 becomes 88 and height 1 becomes
  // -16. The two WALLS lines share an end and are written as one chain of three points, and the
  // face repeats its first point to close. The door's line turns to run from (2, 3) to (2, 4),
  // hence 32 48 and 32 64. The byte 1A ends the file.
  EXPECT_EQ(t.dir.read("OUT.PL3"),
            dxf_lines({"0.0000 0.0000 160.0000 88.0000 0 -16.0000 88.0000", "40 1 0 0 0 0", "16 16 1",
                       "23 2 0 0 0 0", "0", "WALLS",
                       "21 1 0 0 0 0", "1 3 2.0000 0.0000 1 3 0", "0 0 0", "160 0 0", "160 88 0",
                       "21 0 0 0 0 0", "31 5 2.0000 0.0000 0 7 0", "0 0 -16", "16 0 -16", "16 16 -16", "0 16 -16",
                       "0 0 -16",
                       // The door's copy keeps its own colour and line type, on the reference's layer.
                       "1 2 2.0000 0.0000 0 7 0", "32 48 0", "32 64 0"}) +
                "\x1a");
  EXPECT_EQ(t.progress.steps,
            (std::vector<std::string>{"reading_dxf C:\\IN.DXF C:\\OUT.PL3", "converting_blocks", "saving_drawing"}));
}

TEST(ImportDriver, TwoDimensionalDrawingHasTwoNumbersAPoint) {
  Translation t(SAMPLE);
  ASSERT_TRUE(t.run(false).ok());
  const std::string drawing = t.dir.read("OUT.PL2");
  // The first line has five numbers here where the three-dimensional drawing has seven.
  EXPECT_EQ(drawing.substr(0, drawing.find("\r\n")), "0.0000 0.0000 160.0000 88.0000 0");
  EXPECT_NE(drawing.find("\r\n160 88\r\n"), std::string::npos);
}

TEST(ImportDriver, AnEmptyEntitiesSectionGivesAnEmptyDrawing) {
  // A section that is there but empty is a valid input, unlike a file without an ENTITIES section,
  // which is refused below.
  Translation t(dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}}));
  ASSERT_TRUE(t.run(false).ok());
  EXPECT_EQ(t.dir.read("OUT.PL2"), dxf_lines({"0.0000 0.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "16 16 1"}) + "\x1a");
}

/// The names in the folder, so a test sees that no temporary file is left.
std::vector<std::string> names_in(const ScopedTempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // The order in which a directory is listed is unspecified, so the names are sorted before a test
  // compares them.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ImportDriver, FilesThatAreNoDxfFilesAreToldAndWriteNothing) {
  // The cases with zero bytes state their length, because a string built from a bare literal would
  // end at the first zero.
  const struct {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {"", "the file is empty"},
      {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\x00\x01\x02", 3),
       "binary DXF files are not supported"},
      {std::string("\x7f\x45\x00\x13\nrandom\xff\xfe\n", 14), "not a DXF file"},
      {"  0\rSECTION\r  2\rENTITIES\r  0\rENDSEC\r  0\rEOF\r",
       "no line ends found: CR-only files are not DXF files"},
      {dxf_groups({{0, "EOF"}}), "not a DXF file"},
      {"hello\r\nworld\r\n", "not a DXF file"},
      {dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"}, {0, "EOF"}}),
       "not a DXF file: it has no ENTITIES section"},
  };
  for (const auto& c : cases) {
    // A fresh folder and store for each case, so that one refused file cannot affect the next.
    Translation t(c.bytes);
    t.dir.write("OUT.PL2", "keep me");
    const DxfImportResult result = t.run(false);
    EXPECT_FALSE(result.ok()) << c.problem;
    EXPECT_EQ(result.input_problem, c.problem);
    EXPECT_EQ(t.dir.read("OUT.PL2"), "keep me") << c.problem;
    // The old drawing's content alone would not show a temporary output left beside it, so the
    // folder's names are compared too.
    EXPECT_EQ(names_in(t.dir), (std::vector<std::string>{"IN.DXF", "OUT.PL2"})) << c.problem;
  }
}

TEST(ImportDriver, AFullDriveKeepsTheOldDrawingWholeAndLeavesNoTemporaryFile) {
  std::string points;
  // Both coordinates are i, so no two of the 3000 points coincide.
  for (int i = 0; i < 3000; ++i) {
    const std::string x = std::to_string(i);
    points += dxf_groups({{0, "POINT"}, {8, "0"}, {10, x}, {20, x}});
  }
  // Room to start (4000 bytes and more), not for the 50 KB drawing.
  Translation t(dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + points + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}}),
                20000);
  t.dir.write("OUT.PL2", "keep me");
  EXPECT_EQ(t.run(false).write_status, STATUS_FAILED);
  EXPECT_EQ(t.dir.read("OUT.PL2"), "keep me");
  EXPECT_EQ(names_in(t.dir), (std::vector<std::string>{"IN.DXF", "OUT.PL2"}));
}

TEST(ImportDriver, FailuresComeBackAndLoseNothing) {
  Translation missing(SAMPLE);
  missing.dir.write("OUT.PL2", "keep me");
  // Called directly because run reads IN.DXF, which exists; this input must be one that cannot be
  // opened.
  DxfImportResult result =
      import_dxf_to_drawing(missing.s.t.console, missing.s.store, "C:\\NONE.DXF", "C:\\OUT.PL2", DxfImportOptions{},
                            missing.progress);
  EXPECT_NE(result.open_status, 0);
  EXPECT_EQ(missing.dir.read("OUT.PL2"), "keep me") << "no output is created for an input that cannot be opened";
  EXPECT_TRUE(missing.progress.steps.empty()) << "no step is told before the files are open";

  // The input is good here and the output's folder is missing, so the failure shows in
  // create_status.
  Translation no_folder(SAMPLE);
  EXPECT_NE(no_folder.run(false, "C:\\NO\\OUT.PL2").create_status, 0);

  // The failure comes back as write_status, the step after the output was created and the input
  // read.
  Translation no_room(SAMPLE, 3000);
  EXPECT_EQ(no_room.run(false).write_status, STATUS_FAILED);
  EXPECT_EQ(no_room.dir.read("OUT.PL2"), "") << "below 4000 free bytes nothing is written";
}

TEST(ImportDriver, NothingLeaksFromOneFileIntoTheNext) {
  Translation t(SAMPLE);
  ASSERT_TRUE(t.run(false).ok());
  // No layer table: WALLS is not found again, and the entity is on layer 1,
  // where every file starts, not on layer 0, where the last one ended (its
  // reference's layer); no block table: the reference to DOOR is dropped.
  t.dir.write("IN.DXF", dxf_entities({{0, "POINT"}, {8, "WALLS"}, {10, "1"}, {20, "1"},
                                      {0, "INSERT"}, {2, "DOOR"}, {10, "0"}, {20, "0"}}));
  // The same store is used again, so the layers and blocks of the first file would still be found
  // if the import did not empty it.
  const DxfImportResult second = t.run(false);
  EXPECT_EQ(second.counts[model_message::REFERENCES_UNDEFINED], 1);
  // The point is written with colour 1, not the 7 the first run ended with: it has a group 8, and
  // only an entity before the first 8 or 62 keeps the colour left over.
  EXPECT_EQ(t.dir.read("OUT.PL2"), dxf_lines({"16.0000 16.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "16 16 1",
                                             "21 1 0 0 0 0", "1 1 1.0000 0.0000 0 1 0", "16 16"}) +
                                       "\x1a");
}

TEST(ImportDriver, AnEntityBeforeAnyLayerOrColourTakesTheColourTheFileBeforeLeft) {
  Translation t(SAMPLE);
  ASSERT_TRUE(t.run(false).ok());
  // No group 8 or 62 at all, so nothing in this file sets a colour before the point is stored.
  t.dir.write("IN.DXF", dxf_entities({{0, "POINT"}, {10, "1"}, {20, "1"}}));
  ASSERT_TRUE(t.run(false).ok());
  const std::string carried = t.dir.read("OUT.PL2");
  // The first file's drawing was written first entity to last; the last
  // one written, the door's copy, has colour 7.
  EXPECT_NE(carried.find("\r\n1 1 1.0000 0.0000 0 7 0\r\n"), std::string::npos) << carried;
  // The reset forgets the colour carried over. The same file then starts without a valid one, and
  // start_dxf_import turns a colour outside 1 to 16 into 1.
  reset_drawing_settings(t.s.store);
  ASSERT_TRUE(t.run(false).ok());
  EXPECT_NE(t.dir.read("OUT.PL2").find("\r\n1 1 1.0000 0.0000 0 1 0\r\n"), std::string::npos)
      << "after a reset the program's start: colour 1";
}

TEST(ImportDriver, TheEntitiesNotTranslatedAreNamedMostFrequentFirst) {
  Translation t(SAMPLE);
  // The names appear in a different order from their counts, so the expected text can only come
  // from sorting by count.
  t.dir.write("IN.DXF", dxf_entities({{0, "WIPEOUT"}, {0, "IMAGE"}, {0, "WIPEOUT"}, {0, "XLINE"},
                                      {0, "IMAGE"}, {0, "IMAGE"}}));
  const DxfImportResult result = t.run(false);
  ASSERT_TRUE(result.ok());
  // The count is 1 although six entities were passed over: they share one message, and its text
  // carries the numbers.
  EXPECT_EQ(result.counts[model_message::NOT_TRANSLATED], 1);
  EXPECT_EQ(result.counts.first_text[model_message::NOT_TRANSLATED], "IMAGE: 3, WIPEOUT: 2, XLINE: 1");
}
