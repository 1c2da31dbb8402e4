/*
 * Feeds small drawings through the optimizer on a PlotBench and compares the written file with the
 * expected bytes, so a change in number form, record order or line ends shows up. The failure
 * tests give the bench a machine with little free disk space, or a path that cannot be created,
 * and check the statuses and that the old file survives. The last test checks the drive letter
 * lookup by itself, without a bench.
 */
#include "plotopt/plot_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "tests/fixtures/plot_bench.h"

namespace {
/// Lines joined as a drawing file: LF for input, CR LF and the end mark for output.
std::string input(std::initializer_list<const char*> lines) {
  // input({"a", "b"}) gives "a\nb\n"; the reader is given no end mark.
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}
// The 0x1A follows the last CR LF directly, just as end_mark() appends it to the buffer.
std::string output(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text + "\x1A";
}

// One drawing and the whole file expected from it; the name appears in the failure message.
struct FileCase {
  const char* name;
  std::string drawing;
  std::string expected;
  // Left out by the cases that do not turn lines round.
  bool reverse = false;
};

// The first two output records come from the writer itself: the header line is computed from the
// extents, so the input's own header values, such as "9 9 9 9 0", do not come back.
TEST(PlotWriter, WritesTheDrawingsByLayerInPlottingOrder) {
  // Some results worked out. On layer 63 the point 4 4 is not written but still counts: with 3 7
  // it gives origin 3 4 and size 1 by 3. Heights run from the lowest y: -48.5 to 1 gives 49.5. In
  // the packed header 70 becomes 2 and 6, as 2 * 32 + 6, and 0 becomes -1 and 32, as -1 * 32 + 32.
  // In the --reverse case the third line comes first as stored, then the first and second lines
  // are written from their last point to their first.
  const std::vector<FileCase> cases = {
      {"layer 3, then layer 0: layer 0 first, without a layer select",
       input({"0 0 0 0 0", "21 3 0 0 0 0", "1 2 1 0 0 7", "0 0", "1 1", "21 0 0 0 0 0", "1 2 1 0 0 7", "5 5", "6 6"}),
       output({"0.0000 0.0000 6.0000 6.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "1 2 1 0 0 7",
               "5 5", "6 6", "21 3 0 0 0 0", "1 2 1 0 0 7", "0 0", "1 1"})},
      {"layer 64 is written with layer 0, layer 63 not at all",
       input({"0 0 0 0 0", "21 64 0 0 0 0", "1 1 1 0 0 2", "3 7", "21 63 0 0 0 0", "1 1 1 0 0 1", "4 4"}),
       output({"3.0000 4.0000 1.0000 3.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "1 1 1 0 0 2",
               "3 7"})},
      // The first line ends where the second begins: the input order is kept.
      {"record header and point forms; the origin is the lower left of the extents",
       input({"9 9 9 9 0", "1 2 1 0 0 7", "160 -48.5", "0 0", "1 2 0.5 0 0 7", "0 0", "1 1"}),
       output({"0.0000 -48.5000 160.0000 49.5000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000",
               "1 2 1 0 0 7", "160 -48.5000", "0 0", "1 2 0.5000 0 0 7", "0 0", "1 1"})},
      {"packed styles, and a zero that keeps its sign",
       input({"0 0 0 0 0", "1 1 1 0 70", "-0.00001 5", "4 1 2.5 0.25 0", "1 5"}),
       output({"-0.0000 5.0000 1.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000",
               "1 1 1 0 2 6", "-0 5", "4 1 2.5000 0.2500 -1 32", "1 5"})},
      {"a settings record first: the settings record",
       input({"0 0 0 0 0", "41 3 0 0 0 0", "16 1.5 2", "1 2 3 4 5 6 7", "0.5 2.25 45.125 3 4"}),
       output({"0.0000 0.0000 0.0000 0.0000 0", "41 3 0 0 0 0", "16.000000 1.500000 2.000000", "1 2 3 4 5 6 7",
               "0.500000 2.250000 45.12500000 3.000000 4.000000"})},
      // The integers after the seventh, among them the dimension decimal
      // places in the eleventh, are written back as they were.
      {"a settings record keeps the integers after the seventh",
       input({"0 0 0 0 0", "41 3 0 0 0 0", "16 1.5 2", "1 2 3 4 5 6 7 8 9 10 2", "0.5 2.25 45.125 3 4"}),
       output({"0.0000 0.0000 0.0000 0.0000 0", "41 3 0 0 0 0", "16.000000 1.500000 2.000000",
               "1 2 3 4 5 6 7 8 9 10 2", "0.500000 2.250000 45.12500000 3.000000 4.000000"})},
      {"a settings block: the settings record, slots 6 and 7 as at program start",
       input({"0 0 0 0 0", "20 0", "9", "22", "31", "35", "44", "2.5", "90", "34", "1", "2", "3", "12", "11", "*",
              "1 1 1 0 0 7", "2 2"}),
       output({"2.0000 2.0000 0.0000 0.0000 0", "41 3 0 0 0 0", "12.000000 0.000000 0.000000",
               "11 22 0 44 0 0 0", "31.000000 2.500000 90.00000000 34.000000 35.000000", "1 1 1 0 0 7",
               "2 2"})},
      {"the short settings block ends at its third line, the scale on its second",
       input({"0 0 0 0 0", "20 0", "9", "16", "*", "1 1 1 0 0 7", "2 2"}),
       output({"2.0000 2.0000 0.0000 0.0000 0", "41 3 0 0 0 0", "16.000000 0.000000 0.000000",
               "0 0 0 4 0 0 0", "32.000000 1.000000 0.00000000 0.000000 0.000000", "1 1 1 0 0 7", "2 2"})},
      {"the extended settings block runs to line 21",
       input({"0 0 0 0 0", "20 0", "9", "22", "31", "35", "44", "2.5", "90", "34", "1", "2", "3", "12", "11", "33",
              "55", "1", "1", "1", "1", "1", "7 7", "1 1 1 0 0 7", "2 2"}),
       output({"2.0000 2.0000 0.0000 0.0000 0", "41 3 0 0 0 0", "12.000000 0.000000 0.000000",
               "11 22 33 44 55 0 0", "31.000000 2.500000 90.00000000 34.000000 35.000000", "1 1 1 0 0 7",
               "2 2"})},
      {"a settings record after an entity gives only the scale and runs to its \"*\"",
       input({"0 0 0 0 0", "1 1 1 0 0 7", "2 2", "41 3 0 0 0 0", "4", "1 2 3", "junk 5", "*", "1 1 1 0 0 7", "3 3"}),
       output({"2.0000 2.0000 1.0000 1.0000 0", "40 1 0 0 0 0", "4.000000 0.000000 0.000000", "1 1 1 0 0 7",
               "3 3", "1 1 1 0 0 7", "2 2"})},
      // A record reads only the lines its count gives, so the record after it is not swallowed.
      {"a settings record of one line", input({"0 0 0 0 0", "41 1 0 0 0 0", "16 2 3", "1 1 1 0 0 7", "2 2"}),
       output({"2.0000 2.0000 0.0000 0.0000 0", "41 3 0 0 0 0", "16.000000 2.000000 3.000000", "0 0 0 4 0 0 0",
               "32.000000 1.000000 0.00000000 0.000000 0.000000", "1 1 1 0 0 7", "2 2"})},
      {"a scale record of no lines", input({"0 0 0 0 0", "40 0 0 0 0 0", "1 1 1 0 0 7", "2 2"}),
       output({"2.0000 2.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "1 1 1 0 0 7",
               "2 2"})},
      {"names of layers 0, 1 and 5, cut to 9; names above layer 62 dropped",
       input({"0 0 0 0 0", "23 70 0 0 0 0", "WALLS", "DOORSANDWINDOWS", "", "", "", "SITE", "", "", "", "", "", "",
              "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              "", "", "", "", "", "", "HIGH", "", "", ""}),
       output({"0.0000 0.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "23 6 0 0 0 0",
               "WALLS", "DOORSANDW", "", "", "", "SITE"})},
      {"extents of a line", input({"0 0 0 0 0", "1 2 1 0 0 7", "0 0", "200 100"}),
       output({"0.0000 0.0000 200.0000 100.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "1 2 1 0 0 7",
               "0 0", "200 100"})},
      {"a three-point arc alone has no extent", input({"0 0 0 0 0", "16 3 1 0 0 7", "5 5", "0 10", "10 0"}),
       output({"5.0000 5.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "16 3 1 0 0 7",
               "5 5", "0 10", "10 0"})},
      {"a drawing of its header line alone", input({"0 0 0 0 0"}),
       output({"0.0000 0.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000"})},
      {"a text of 120 characters is written whole",
       input({"0 0 0 0 0", "3 1 1 0 0 7", "5 5",
              "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
              "01234567890123456789"}),
       output({"5.0000 5.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "3 1 1 0 0 7", "5 5",
               "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
               "01234567890123456789"})},
      {"a type 22 text is written after its points", input({"0 0 0 0 0", "22 1 1 0 0 7", "5 5", "A TYPE 22 TEXT"}),
       output({"5.0000 5.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "22 1 1 0 0 7",
               "5 5", "A TYPE 22 TEXT"})},
      {"--reverse: a line entered at its end is written backwards",
       input({"0 0 0 0 0", "1 2 1 0 0 7", "0 0", "10 0", "1 2 1 0 0 7", "60 0", "50 0", "1 2 1 0 0 7", "11 0",
              "20 0"}),
       output({"0.0000 0.0000 60.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000", "1 2 1 0 0 7",
               "11 0", "20 0", "1 2 1 0 0 7", "10 0", "0 0", "1 2 1 0 0 7", "50 0", "60 0"}),
       true},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bench for each case, so settings, layer names and order cannot carry over from the one
    // before.
    PlotBench bench;
    // Set before optimize(), which plans the order and the directions as well as writing the file.
    bench.optimizer.reverse_lines = c.reverse;
    // EXPECT rather than ASSERT: a mismatch in one case still lets the remaining ones run.
    EXPECT_EQ(bench.optimize(c.drawing), c.expected);
  }
}

// Uses one bench for two drawings on purpose. The first brings a settings record with scale 16;
// the second has only its header line and must get record 40 with scale 8, not the settings left
// by the first.
TEST(PlotWriter, SettingsStartFromProgramStartForEveryDrawing) {
  PlotBench bench;
  bench.optimize(input({"0 0 0 0 0", "41 3 0 0 0 0", "16 1 1", "1 2 3 4 5 6 7", "1 2 3 4 5"}));
  EXPECT_EQ(bench.optimize(input({"0 0 0 0 0"})),
            output({"0.0000 0.0000 0.0000 0.0000 0", "40 1 0 0 0 0", "8.000000 0.000000 0.000000"}));
}

/// About 25 bytes a line when written.
const std::string DRAWING_OF_300_LINES = [] {
  // The header line is exactly 10 characters with its LF; a later test cuts it off by that length.
  std::string text = "0 0 0 0 0\n";
  // Each entity takes 23 to 27 bytes when written, 7880 in all. That is less than one write block,
  // so before the end mark it is the watch that sends bytes to the drive.
  for (int i = 0; i < 300; ++i) text += "1 2 1 0 0 7\n" + std::to_string(i) + " 0\n" + std::to_string(i) + " 5\n";
  return text;
}();

// Covers the check made before the file is created.
TEST(PlotWriter, BelowTheReserveNothingIsWritten) {
  MachineProfile profile;
  // One byte below PLOT_FREE_SPACE_RESERVE, the largest figure that is still refused.
  profile.free_disk_bytes = 1999;
  PlotBench bench(StoreBinding::CONVENTIONAL, 3000, 10000, profile);
  // An existing output file, to show that a refused run does not touch it.
  bench.dir.write("OUT.PL2", "the old drawing");
  bench.read(DRAWING_OF_300_LINES);
  EXPECT_EQ(bench.write(), STATUS_FAILED);
  EXPECT_EQ(bench.dir.read("OUT.PL2"), "the old drawing");
  // The refusal comes before the create, so no DOS error is recorded; the return value alone
  // reports it.
  EXPECT_EQ(bench.optimizer.create_status, 0);
}

TEST(PlotWriter, TheWatchStopsWhenTheDriveRunsShortAndTheOldFileStaysWhole) {
  MachineProfile profile;
  // Enough for the start check and for the first look of the watch, which finds about 3000 bytes
  // left after some 2000 written. The second look finds about 1000 and stops the run.
  profile.free_disk_bytes = 5000;
  PlotBench bench(StoreBinding::CONVENTIONAL, 3000, 10000, profile);
  bench.read(DRAWING_OF_300_LINES);
  bench.dir.write("OUT.PL2", "the old drawing");
  EXPECT_EQ(bench.write(), STATUS_FAILED);
  // The value set for a drive that ran short, where no block write had failed.
  EXPECT_EQ(bench.optimizer.write_status, STATUS_FAILED);
  // The watch found less than 2000 bytes free after about 4000: no part of
  // the new drawing takes the old one's place, and none is left beside it.
  EXPECT_EQ(bench.dir.read("OUT.PL2"), "the old drawing");
  // The unfinished output would show as a name beginning with "~"; abandon_output_file has to have
  // removed it.
  for (const auto& entry : std::filesystem::directory_iterator(bench.dir.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '~') << entry.path();
  }
}

TEST(PlotWriter, AWriteThatFailsIsNotReportedAsWritten) {
  // The layer names are not counted by the watch: the drive is full before it looks.
  std::string drawing = "0 0 0 0 0\n23 62 0 0 0 0\n";
  // The 62 names take 610 bytes with their CR LF. When the count passes 2000, the first flush
  // therefore carries more than 2600 bytes to a drive that has 2100.
  for (int layer = 0; layer < 62; ++layer) drawing += "NAME" + std::to_string(layer) + "XX\n";
  MachineProfile profile;
  // Above the reserve, so the run starts and the failure comes from a write, not from the first
  // check.
  profile.free_disk_bytes = 2100;
  PlotBench bench(StoreBinding::CONVENTIONAL, 3000, 10000, profile);
  // Drops the "0 0 0 0 0" line of the long drawing, since the new text already begins with one.
  bench.read(drawing + DRAWING_OF_300_LINES.substr(10));
  EXPECT_EQ(bench.write(), STATUS_FAILED);
  // The failure has to reach write_status; the return value alone would not tell a failed write
  // from a failed create.
  EXPECT_EQ(bench.optimizer.write_status, STATUS_FAILED);
}

TEST(PlotWriter, ACreateThatFailsIsReported) {
  PlotBench bench;
  bench.read(DRAWING_OF_300_LINES);
  // Done here because the writer is called directly, with a name of the test's own, instead of
  // through bench.write().
  optimize_plot_order(bench.optimizer);
  // The free-space check comes first and must pass on the default machine, so that the missing
  // directory is what fails.
  EXPECT_EQ(write_plot_drawing(bench.optimizer, "C:\\NO\\OUT.PL2"), STATUS_FAILED);
  // The return value is the general STATUS_FAILED; the DOS reason is found only here.
  EXPECT_EQ(bench.optimizer.create_status, DOS_PATH_NOT_FOUND);
}

// 0 stands for the current drive, and the letters count from A as 1.
TEST(PlotWriter, OutputDriveOfAName) {
  EXPECT_EQ(plot_output_drive("OUT.PL2"), 0);
  EXPECT_EQ(plot_output_drive("A:OUT.PL2"), 1);
  // Lower case is accepted: c is taken as C, the third letter.
  EXPECT_EQ(plot_output_drive("c:\\DRAW\\OUT.PL2"), 3);
  EXPECT_EQ(plot_output_drive("H:OUT.PL2"), 8);
  // Beyond H the drive is still the one named, not the current one.
  EXPECT_EQ(plot_output_drive("J:OUT.PL2"), 10);
  EXPECT_EQ(plot_output_drive("Z:OUT.PL2"), 26);
  // A colon in second place is not enough; a digit before it gives the current drive.
  EXPECT_EQ(plot_output_drive("1:OUT.PL2"), 0);
}
}  // namespace
