/*
 * Checks how DXF lines, points, solids and faces become line records (type 1) and face records
 * (type 31). Small helpers build DXF text from group pairs, a fixture imports it, and the stored
 * records are compared as strings. Such a string gives the record type, layer, colour and points,
 * where Z is the DXF Z negated. Records depend on what was stored before them, since a LINE may be
 * appended to the previous record, so the order of entities within one import is part of a test.
 * The wall builder is also called directly on a prepared entity, without any DXF text.
 */
#include "dxfin/line_import.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

// Coordinates are passed as text so that a test controls the exact digits, such as the 1.0001 that
// must just miss a join. The end point uses groups 11, 21 and 31, whose offset of 1 makes the
// importer count two points.
std::string line(const std::string& x1, const std::string& y1, const std::string& x2, const std::string& y2,
                 const std::string& layer = "0") {
  return dxf_groups({{0, "LINE"}, {8, layer}, {10, x1}, {20, y1}, {30, "0"}, {11, x2}, {21, y2}, {31, "0"}});
}

// Groups may be left out here: a missing Y or Z stays at the 0 that reset_corners sets, while a
// missing X group can also lower the corner count.
std::string body(std::initializer_list<std::pair<int, std::string_view>> groups) { return dxf_groups(groups); }

// There is no layer table here, and the records of such imports come out as L1 C1; with_layers
// gives L0 C7 instead.
std::string entities(const std::string& content) {
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + content + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// Two layers of different colour let a test see whose layer and colour a joined record keeps.
std::string with_layers(const std::string& content) {
  return dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}, {62, "7"},
                     {0, "LAYER"}, {2, "RED"}, {62, "1"}, {0, "ENDTAB"}, {0, "ENDSEC"}}) +
         entities(content);
}
}  // namespace

// Outside blocks a join compares only the touching points, so the change to layer RED and the
// colour 5 do not break the chain. The fourth LINE starts at Y 1.0001 where the chain ends at Y 1,
// which already counts as a different point and starts a new record.
TEST(LineImport, ConnectedLinesJoinIntoOneLineRecord) {
  ImportedDxf dxf(with_layers(line("0", "0", "1", "0") + line("1", "0", "1", "1", "RED") +
                              body({{0, "LINE"}, {8, "0"}, {62, "5"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "1"}}) +
                              line("2", "1.0001", "3", "3")));
  EXPECT_EQ(dxf.entities(), (Entities{
                                // The joined LINEs keep the layer and colour of the first.
                                "1 L0 C7: 0 0 0 | 1 0 0 | 1 1 0 | 2 1 0",
                                "1 L0 C7: 2 1.0001 0 | 3 3 0",
                            }));
}

// The first LINE brings two points and each join one more, so 197 LINEs fill the record with 198
// points. The join is refused once the record's count reaches MAX_POINTS less the two points of
// the new LINE, and the last LINE, from 197 to 198, becomes record 2.
TEST(LineImport, AJoinedChainHoldsAtMost198Points) {
  std::string lines;
  for (int i = 0; i < 198; ++i) lines += line(std::to_string(i), "0", std::to_string(i + 1), "0");
  ImportedDxf dxf(entities(lines));
  ASSERT_EQ(dxf.s.store.entity_count, 2);
  EXPECT_EQ(read_entity_field(dxf.s.store.tables, 1, entity_field::POINT_COUNT), 198u);
  EXPECT_EQ(dxf.entities()[1], "1 L1 C1: 197 0 0 | 198 0 0");
}

// All three LINEs touch end to end, so only the repeat check can separate them. Joining the second
// to the first would put its end point into a record from before the REPEAT, outside what gets
// copied. The third may join again, because the last record now belongs to the repeat.
TEST(LineImport, TheFirstLineAfterARepeatStartsANewRecord) {
  ImportedDxf dxf(entities(line("0", "0", "1", "0") + body({{0, "REPEAT"}}) + line("1", "0", "2", "0") +
                           line("2", "0", "3", "0")),
                  StoreBinding::CONVENTIONAL, 3000, 10000, false);
  EXPECT_EQ(dxf.entities(), (Entities{"1 L1 C1: 0 0 0 | 1 0 0", "1 L1 C1: 1 0 0 | 2 0 0 | 3 0 0"}));
}

TEST(LineImport, JoiningNeverOverrunsThePointTable) {
  // Room for 7 points: the first LINE needs 4 free (the store's test), the
  // five joins one each; the next LINE must not be appended beyond the table.
  std::string lines;
  for (int i = 0; i < 7; ++i) lines += line(std::to_string(i), "0", std::to_string(i + 1), "0");
  ImportedDxf dxf(entities(lines), StoreBinding::CONVENTIONAL, 100, 7);
  EXPECT_EQ(dxf.s.store.point_count, 7u);
  // Six LINEs give the seven points from X 0 to X 6.
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 0 0 0 | 1 0 0 | 2 0 0 | 3 0 0 | 4 0 0 | 5 0 0 | 6 0 0"});
  // When the join finds no room, the seventh LINE goes to the store as an entity of its own and is
  // refused there, so the loss is counted once.
  EXPECT_EQ(dxf.s.store.report[model_message::ENTITY_REFUSED], 1);
}

TEST(LineImport, LinesNeverJoinAcrossABlockDefinition) {
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"}}) + line("0", "0", "1", "0") +
                      dxf_groups({{0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"}}) + line("1", "0", "2", "0") +
                      dxf_groups({{0, "ENDBLK"}, {0, "ENDSEC"}}) + entities(line("2", "0", "3", "0")),
                  StoreBinding::CONVENTIONAL, 3000, 10000, false);
  // The end points match throughout, so layers alone keep these apart. From block A to block B
  // both layers are block layers but differ (22 and 23); from block B to the drawing, one is a
  // block layer and the other is not.
  EXPECT_EQ(dxf.entities(), (Entities{"1 L22 C255: 0 0 0 | 1 0 0", "1 L23 C255: 1 0 0 | 2 0 0",
                                      "1 L1 C1: 2 0 0 | 3 0 0"}));
}

TEST(LineImport, PointsTracesAndSolids) {
  const std::string corners = "";
  ImportedDxf dxf(entities(
      body({{0, "POINT"}, {10, "4"}, {20, "5"}, {30, "6"}}) +
      body({{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}}) +
      body({{0, "TRACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}}) +
      body({{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {12, "0"}, {22, "2"}}) +
      body({{0, "TRACE"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {12, "0"}, {22, "2"}}) +
      body({{0, "POINT"}, {10, "1"}, {20, "1"}, {39, "3"}})));
  // With four corners the outline swaps corners 3 and 4: the file's (0,1), (1,1) become (1,1),
  // (0,1), followed by the closing point. With three corners nothing is swapped or closed by the
  // importer, so the TRACE stays an open line of three points while the SOLID's face record ends
  // on its first corner.
  EXPECT_EQ(dxf.entities(), (Entities{
                                "1 L1 C1: 4 5 -6",
                                "31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 1 0 | 0 0 0",
                                "1 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 1 0 | 0 0 0",
                                "31 L1 C1: 0 0 0 | 2 0 0 | 0 2 0 | 0 0 0",
                                "1 L1 C1: 0 0 0 | 2 0 0 | 0 2 0",
                                // a POINT with a thickness, seen from above: the point
                                "1 L1 C1: 1 1 0",
                            }));
}

TEST(LineImport, ElevationAndThickness) {
  Imported3d dxf(entities(
      body({{0, "LINE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}, {39, "2"}}) +
      body({{0, "LINE"}, {38, "1"}, {10, "5"}, {20, "5"}, {30, "2"}, {11, "6"}, {21, "5"}, {31, "2"}})));
  // Group 39 = 2 is held as -2, and the default direction (0, 0, 1) turns it into a Z offset of
  // -2. For the second LINE, elevation 1 and Z 2 are both negated and then added: -1 + -2 = -3.
  // The import has to be three-dimensional, or the upright wall would be stored as its base line.
  EXPECT_EQ(dxf.entities(), (Entities{
                                // The wall's upper edge lies at DXF Z 2, drawing Z -2; no line.
                                "31 L1 C1: 0 0 0 | 1 0 0 | 1 0 -2 | 0 0 -2 | 0 0 0",
                                "1 L1 C1: 5 5 -3 | 6 5 -3",
                            }));
}

TEST(LineImport, WallsFollowTheDirectionAndPassOverRepeatedPoints) {
  TestStore s(StoreBinding::CONVENTIONAL);
  const std::string no_text;
  DxfImport import(s.store, s.t.console, DxfLineSource(no_text));
  import.is_3d = true;
  // A reference to the entity that build_walls reads its chain from and then overwrites with each
  // wall, which is why it is filled again before every call.
  Entity& e = import.entity;
  e = s.entity(1, 3);
  e.x[1] = 0, e.y[1] = 0, e.z[1] = 0;
  e.x[2] = 0, e.y[2] = 0, e.z[2] = 0;
  e.x[3] = 3, e.y[3] = 0, e.z[3] = 0;
  // The direction has length 5, so a thickness of 2 gives Y 2 x 3/5 = 1.2 and Z -(2 x 4/5) = -1.6.
  // Points 1 and 2 coincide and yield no wall, leaving only the one from point 2 to 3.
  build_walls(import, -2.0f, DxfVector{0.0f, 3.0f, 4.0f});
  EXPECT_EQ(entity_texts(s.store), Entities{"31 L1 C0: 0 0 0 | 3 0 0 | 3 1.2 -1.6 | 0 1.2 -1.6 | 0 0 0"});
  e = s.entity(1, 2);
  build_walls(import, -1.0f, DxfVector{});  // no direction: upwards
  EXPECT_EQ(entity_texts(s.store)[1], "31 L1 C0: 1 2 3 | 2 4 6 | 2 4 5 | 1 2 2 | 1 2 3");
  e = s.entity(1, 1);
  build_walls(import, -1.0f, DxfVector{0, 0, 1});
  EXPECT_EQ(s.store.entity_count, 2) << "a chain of one point has no wall";
}

TEST(LineImport, FacesAreSplitWhenNotPlane) {
  // Mind the parameter order: Z comes first, then X and Y. The first three corners are fixed in
  // the plane Z = 0, so the fourth alone decides whether the face is split.
  const auto face = [](const char* z4, const char* x4, const char* y4) {
    return body({{0, "3DFACE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}, {12, "1"},
                 {22, "1"}, {32, "0"}, {13, x4}, {23, y4}, {33, z4}});
  };
  ImportedDxf dxf(entities(face("0", "0", "1") + face("1", "0", "1") + face("0", "1", "1") + face("0", "0", "0") +
                           body({{0, "3DFACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}}) +
                           body({{0, "3DFACE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}) +
                           body({{0, "3DLINE"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "1"}, {21, "1"}, {31, "1"}})));
  // In the second face, the normals of corners 1, 2, 3 and of 1, 2, 4 are 45 degrees apart; their
  // summed difference is about 1, far above the tolerance of 0.01, so two triangles result.
  EXPECT_EQ(dxf.entities(), (Entities{
                                "31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 1 0 | 0 0 0",
                                // the fourth corner 1 above the plane of the first three
                                "31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 0 0",
                                "31 L1 C1: 0 0 0 | 1 1 0 | 0 1 -1 | 0 0 0",
                                // the fourth corner repeats the third
                                "31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 0 0",
                                // or the first: a triangle, no second face to drop
                                "31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 0 0",
                                // three corners only
                                "31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 0 0",
                                // two corners: the line they draw
                                "1 L1 C1: 0 0 0 | 1 0 0",
                                "1 L1 C1: 0 0 -1 | 1 1 -1",
                            }));
  // A degenerate second triangle must be held back before it reaches the store, which would
  // otherwise count it here.
  EXPECT_EQ(dxf.s.store.report[model_message::FACES_DROPPED], 0);
}

TEST(LineImport, CornersInAnyOrderAndSolidsInTheirOwnPlane) {
  // Some programs write a face's corners from the last to the first: the
  // count is the highest corner read, not the last.
  ImportedDxf reversed(entities(body({{0, "3DFACE"}, {13, "0"}, {23, "1"}, {33, "0"}, {12, "1"}, {22, "1"},
                                      {32, "0"}, {11, "1"}, {21, "0"}, {31, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
                                body({{0, "SOLID"}, {13, "1"}, {23, "1"}, {12, "0"}, {22, "1"}, {11, "1"}, {21, "0"},
                                      {10, "0"}, {20, "0"}})));
  EXPECT_EQ(reversed.entities(), (Entities{"31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 1 0 | 0 0 0",
                                           "31 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 1 0 | 0 0 0"}));
  // A solid and a trace whose Z points down: mirrored in X, at their
  // elevation along that axis; a thick LINE's walls follow its extrusion.
  Imported3d mirrored(entities(
      body({{0, "SOLID"}, {10, "1"}, {20, "0"}, {30, "2"}, {11, "2"}, {21, "0"}, {31, "2"}, {12, "1"}, {22, "1"},
            {32, "2"}, {230, "-1"}}) +
      body({{0, "TRACE"}, {38, "2"}, {10, "1"}, {20, "0"}, {11, "2"}, {21, "0"}, {12, "1"}, {22, "1"}, {230, "-1"}}) +
      body({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {39, "2"}, {230, "-1"}})));
  // With the extrusion (0, 0, -1) the entity's own X axis points along -X and its Y axis stays, so
  // (1, 0) becomes (-1, 0). Height 2 along the downward axis is DXF Z -2, hence drawing Z 2,
  // whether it came from group 30 or 38. The LINE's points are world coordinates and stay
  // unmirrored; only its wall offset changes sign.
  EXPECT_EQ(mirrored.entities(), (Entities{"31 L1 C1: -1 0 2 | -2 0 2 | -1 1 2 | -1 0 2",
                                           "1 L1 C1: -1 0 2 | -2 0 2 | -1 1 2",
                                           "31 L1 C1: 0 0 0 | 1 0 0 | 1 0 2 | 0 0 2 | 0 0 0"}));
}

TEST(LineImport, SeenFromAboveThickLinesAreTheirLinesAndUprightFacesLines) {
  struct Case {
    const char* what;
    std::string dxf;
    Entities two_d;  // what a two-dimensional drawing keeps
  };
  // The three-dimensional check at the end picks cases 0 and 4 by index, so new cases belong after
  // the existing ones.
  const std::vector<Case> cases = {
      {"a thick LINE", body({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {39, "3"}}),
       {"1 L1 C1: 0 0 0 | 10 0 0"}},
      {"a thick polyline, one chain", body({{0, "LWPOLYLINE"}, {39, "2"}, {10, "0"}, {20, "5"}, {10, "10"}, {20, "5"},
                                            {10, "10"}, {20, "10"}}),
       {"1 L1 C1: 0 5 0 | 10 5 0 | 10 10 0"}},
      {"a thick CIRCLE, the circle alone", body({{0, "CIRCLE"}, {10, "20"}, {20, "0"}, {40, "2"}, {39, "1"}}),
       {"16 L1 C1: 20 0 0 | 22 0 0 | 22 0 0"}},
      {"a thick SOLID, the solid", body({{0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"},
                                         {22, "1"}, {39, "1"}}),
       {"31 L1 C1: 0 0 0 | 1 0 0 | 0 1 0 | 0 0 0"}},
      {"an upright face", body({{0, "3DFACE"}, {10, "0"}, {20, "30"}, {11, "10"}, {21, "30"}, {12, "10"}, {22, "30"},
                                {32, "5"}, {13, "0"}, {23, "30"}, {33, "5"}}),
       {"1 L1 C1: 0 30 0 | 10 30 0"}},
      // Walls that lean show their width from above: they stay walls.
      {"leaning walls", body({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {39, "2"}, {220, "3"},
                              {230, "4"}}),
       {"31 L1 C1: 0 0 0 | 1 0 0 | 1 1.2 -1.6 | 0 1.2 -1.6 | 0 0 0"}},
  };
  // Each case gets an import of its own, so no LINE can join the record of the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportedDxf from_above(entities(c.dxf));
    // Seen from above, the upright face's corners 2 and 3 fall together, as do 4 and the closing
    // point, and 4 also matches corner 1. Two distinct corners remain, so it becomes a line. The
    // leaning wall is offset by 1.2 in Y, more than the corner tolerance, and stays a face.
    EXPECT_EQ(from_above.entities(), c.two_d);
    EXPECT_EQ(from_above.s.store.report[model_message::FACES_DROPPED], 0);
  }
  // In three dimensions an upright face is a face and a thick line its walls.
  Imported3d in_space(entities(cases[0].dxf + cases[4].dxf));
  // Here corners are compared in Z as well, so the face keeps all four.
  EXPECT_EQ(in_space.entities(), (Entities{"31 L1 C1: 0 0 0 | 10 0 0 | 10 0 -3 | 0 0 -3 | 0 0 0",
                                           "31 L1 C1: 0 30 0 | 10 30 0 | 10 30 -5 | 0 30 -5 | 0 30 0"}));
}
