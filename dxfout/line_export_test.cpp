/*
 * Compares the DXF text of exported lines and meshes, group by group, with expected lists.
 * LineFixture stores entities in a test store, loads one back by number and runs an exporter on
 * it; the line without points skips the store and is set up in the working entity. The last two
 * tests call the layer-name and coordinate helpers directly.
 */
#include "dxfout/line_export.h"

#include <gtest/gtest.h>

#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_store.h"

namespace {
struct LineFixture : ExportFixture {
  explicit LineFixture(bool is_3d) : ExportFixture(is_3d, StoreBinding::EXPANDED) { s.store.layer_names[2] = " W A"; }
  /// Stores the entity on layer 2.
  void add(int type_code, int line_type, std::initializer_list<std::array<float, 3>> points) {
    set_entity(type_code, line_type, points);
    s.store.current_layer = 2;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(s.store_entity_now(), 0);
  }
  // Loading by number lets an earlier entity be exported after later ones were stored, as the mesh
  // test does with its header.
  void export_entity(int number, EntityExporter exporter) {
    s.load(number);
    run(exporter);
  }
};
}  // namespace

TEST(ExportLine, OnePointIn3dIsDoubled) {
  LineFixture f(true);
  f.s.store.settings.drawing_scale = 2.0f;
  f.add(1, 0, {{10, -3, 4}});
  f.export_entity(1, export_line);
  // With scale 2 the point 10, -3, 4 becomes 5, -1.5, -2: z is divided and also negated.
  EXPECT_EQ(f.text, dxf_lines({"  0", "POLYLINE", "  8", "WA", " 62", "     7", " 66", "     1", "  6", "CONTINUOUS",
                               " 70", "     8",
                               "  0", "VERTEX", "  8", "WA", " 62", "     7", "  6", "CONTINUOUS", " 10", "5.0000",
                               " 20", "-1.5000", " 30", "-2.0000", " 70", "    32",
                               "  0", "VERTEX", "  8", "WA", " 62", "     7", "  6", "CONTINUOUS", " 10", "5.0000",
                               " 20", "-1.5000", " 30", "-2.0000", " 70", "    32",
                               "  0", "SEQEND", "  8", "WA"}));
}

TEST(ExportLine, TwoDimensionalHasNoZNorFlags) {
  LineFixture f(false);
  // Line type 9 lies past the named patterns 0 to 8, so it comes out as CONTINUOUS.
  f.add(1, 9, {{0, 0, 5}, {1, 2, 5}});
  f.export_entity(1, export_line);
  EXPECT_EQ(f.text, dxf_lines({"  0", "POLYLINE", "  8", "WA", " 62", "     7", " 66", "     1", "  6", "CONTINUOUS",
                               "  0", "VERTEX", "  8", "WA", " 62", "     7", "  6", "CONTINUOUS", " 10", "0.0000",
                               " 20", "0.0000",
                               "  0", "VERTEX", "  8", "WA", " 62", "     7", "  6", "CONTINUOUS", " 10", "1.0000",
                               " 20", "2.0000",
                               "  0", "SEQEND", "  8", "WA"}));
}

TEST(ExportLine, NegativeLineTypeWritesPairsAsLines) {
  LineFixture f(true);
  // Five points give the pairs 1-2 and 3-4, and the fifth has no partner. The LINEs carry no z
  // although the fixture is 3-D.
  f.add(1, -1, {{1, 1, 9}, {2, 2, 9}, {3, 3, 9}, {4, 4, 9}, {5, 5, 9}});
  f.export_entity(1, export_line);
  EXPECT_EQ(f.text, dxf_lines({"  0", "LINE", "  8", "WA", " 62", "     7", "  6", "CONTINUOUS", " 10", "1.0000",
                               " 20", "1.0000", " 11", "2.0000", " 21", "2.0000",
                               "  0", "LINE", "  8", "WA", " 62", "     7", "  6", "CONTINUOUS", " 10", "3.0000",
                               " 20", "3.0000", " 11", "4.0000", " 21", "4.0000"}));
}

TEST(ExportLine, NoPointsWritesNothing) {
  LineFixture f(false);
  Entity& e = f.s.working;
  e.type_code = 1;
  e.count = 0;
  f.run(export_line);
  EXPECT_EQ(f.text, "");
}

TEST(ExportMesh, HeaderThenRowsWithZAlways) {
  LineFixture f(false);
  f.add(32, 3, {});
  f.s.working.count = 2;  // a mesh header counts its rows
  ASSERT_EQ(f.s.store.entity_count, 1);
  // The header was stored with an empty point list, so the row count is written into its stored
  // record, from which export_entity loads it later.
  write_entity_field(f.s.store.tables, 1, entity_field::POINT_COUNT, 2);
  f.add(33, 0, {{0, 0, 1}, {1, 0, 1}});
  f.add(33, 0, {{0, 1, 2}, {1, 1, 2}, {2, 1, 2}});
  f.export_entity(1, export_mesh);
  std::string vertices;
  const char* points[][3] = {{"0.0000", "0.0000", "-1.0000"}, {"1.0000", "0.0000", "-1.0000"},
                             {"0.0000", "1.0000", "-2.0000"}, {"1.0000", "1.0000", "-2.0000"},
                             {"2.0000", "1.0000", "-2.0000"}};
  for (const auto& p : points) {
    vertices += dxf_lines({"  0", "VERTEX", "  8", "WA", " 62", "     7", "  6", "CENTER", " 10", p[0], " 20", p[1],
                           " 30", p[2], " 70", "    64"});
  }
  // Group 72 holds 2, the length of the first row, though the second row has 3 vertices. The
  // vertices take CENTER from the header's line type 3, not the rows' own 0.
  EXPECT_EQ(f.text, dxf_lines({"  0", "POLYLINE", "  8", "WA", " 62", "     7", "  6", "CENTER", " 66", "     1",
                               " 70", "    16", " 71", "     2", " 72", "     2"}) +
                        vertices + dxf_lines({"  0", "SEQEND", "  8", "WA"}));
}

TEST(DxfLayerName, BlanksRemovedOrLayerNumber) {
  TestStore s(StoreBinding::CONVENTIONAL);
  s.store.layer_names[3] = "  A B ";
  s.store.layer_names[4] = "    ";
  EXPECT_EQ(dxf_layer_name(s.store, 3), "AB");
  // A name of blanks only is empty once they are removed, so the layer number takes its place.
  EXPECT_EQ(dxf_layer_name(s.store, 4), "LAYER4");
  EXPECT_EQ(dxf_layer_name(s.store, 0), "LAYER0");
  EXPECT_EQ(dxf_layer_name(s.store, 255), "LAYER255");
}

TEST(DxfCoord, DividedByScaleAndZNegated) {
  TestStore s(StoreBinding::CONVENTIONAL);
  DxfOutput out(s.t.console, s.store);
  s.store.settings.drawing_scale = 16.0f;
  EXPECT_EQ(dxf_coord(out, 160.0f), "10.0000");
  EXPECT_EQ(dxf_coord_z(out, 160.0f), "-10.0000");
  // Negating a zero z must not print a minus sign.
  EXPECT_EQ(dxf_coord_z(out, 0.0f), "0.0000");
  s.store.settings.drawing_scale = 0.0f;
  // A scale of 0 still gives a finite number. Four decimals round it to zero, but its sign stays.
  EXPECT_EQ(dxf_coord(out, -0.00003f), "-0.0000");
}
