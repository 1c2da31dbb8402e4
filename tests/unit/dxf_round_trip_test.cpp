// Drawings through the export and back through the import: the two
// directions share only the files they write and read.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "dxfin/import_driver.h"
#include "dxfout/export_driver.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_store.h"

namespace {
std::string fixture_text(const std::string& name) {
  std::ifstream in(std::string(PLANCRAFT_SOURCE_DIR) + "/tests/fixtures/golden/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(DxfRoundTrip, LinesThroughTheExportAndBack) {
  // Line records of line type -1 go out as LINE entities and come back as
  // line records, joined where they meet, at 16 units per DXF unit.
  ScopedTempDir dir;
  TestStore s(StoreBinding::EXPANDED, 3000, 10000, dir.profile());
  dir.write("HEAD.SYS", fixture_text("TEMPLATE.SYS"));
  dir.write("LINES.PL2", dxf_lines({"0 0 100 100 0", "23 3 0 0 0 0", "", "", "ROOF", "21 2 0 0 0 0",
                                    "1 2 1 0 -1 5 0", "0 0", "10 0", "1 2 1 0 -1 5 0", "10 0", "10 7.5",
                                    "1 2 1 0 -1 5 0", "3 3", "4 -4"}));
  NoProgress progress;
  ASSERT_TRUE(translate_drawing_to_dxf(s.t.console, s.store, "C:\\LINES.PL2", "C:\\IN.DXF", "C:\\HEAD.SYS", false, progress).ok());
  ASSERT_TRUE(import_dxf_to_drawing(s.t.console, s.store, "C:\\IN.DXF", "C:\\OUT.PL2", DxfImportOptions{}, progress).ok());
  EXPECT_EQ(dir.read("OUT.PL2"),
            dxf_lines({"0.0000 -64.0000 160.0000 184.0000 0", "40 1 0 0 0 0", "16 16 1", "23 1 0 0 0 0", "ROOF",
                       "1 3 2.0000 0.0000 0 5 0", "0 0", "160 0", "160 120", "1 2 2.0000 0.0000 0 5 0", "48 48",
                       "64 -64"}) +
                "\x1a");
}

TEST(DxfRoundTrip, ALayerAndATextNamedEofComeBackWithEverythingAfterThem) {
  // Our own export writes the layer name under group 8 and the text under
  // group 1: only a group 0 "EOF" ends the file it reads back.
  ScopedTempDir dir;
  TestStore s(StoreBinding::EXPANDED, 3000, 10000, dir.profile());
  dir.write("HEAD.SYS", fixture_text("TEMPLATE.SYS"));
  dir.write("EOF.PL2", dxf_lines({"0 0 100 100 0", "23 3 0 0 0 0", "", "EOF", "ROOF", "21 1 0 0 0 0",
                                  "3 1 1.0000 0.0000 0 3 0", "16 32 0", "EOF", "21 2 0 0 0 0", "1 2 1 0 -1 5 0",
                                  "0 0", "16 0"}));
  NoProgress progress;
  ASSERT_TRUE(translate_drawing_to_dxf(s.t.console, s.store, "C:\\EOF.PL2", "C:\\EOF.DXF", "C:\\HEAD.SYS", false, progress).ok());
  ASSERT_TRUE(import_dxf_to_drawing(s.t.console, s.store, "C:\\EOF.DXF", "C:\\BACK.PL2", DxfImportOptions{}, progress).ok());
  // The layers, the text on layer EOF and the line on ROOF after it, in the import's layer order.
  EXPECT_EQ(dir.read("BACK.PL2"),
            dxf_lines({"0.0000 0.0000 544.0000 608.0000 0", "40 1 0 0 0 0", "16 16 1", "23 2 0 0 0 0", "EOF", "ROOF",
                       "3 3 2.0000 0.0000 0 3 0", "256 512", "544 512", "256 608", "EOF", "21 1 0 0 0 0",
                       "1 2 2.0000 0.0000 0 5 0", "0 0", "256 0"}) +
                "\x1a");
}
