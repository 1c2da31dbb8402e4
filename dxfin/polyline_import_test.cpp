/*
 * Feeds DXF texts with one polyline each through the import and compares what is stored, as
 * strings of record type, layer, colour and points. Small helpers write the groups of headers,
 * vertices and SEQEND, and a case joins them in file order. ImportedDxf gives two-dimensional
 * output, Imported3d three-dimensional, where thickness shows as faces of type 31. A LINE after
 * many of the polylines shows that reading goes on at the right group. Without an extrusion of its
 * own, a file Z of 5 is expected as -5.
 */
#include "dxfin/polyline_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

std::string body(std::initializer_list<std::pair<int, std::string_view>> groups) { return dxf_groups(groups); }

std::string entities(const std::string& content) {
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + content + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// Without a bulge the vertex has no group 42. Z is always written as 0, so tests about a missing
// or different Z write their groups by hand.
std::string vertex(const std::string& x, const std::string& y, const std::string& bulge = "") {
  return bulge.empty() ? body({{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {30, "0"}})
                       : body({{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {30, "0"}, {42, bulge}});
}

std::string seqend() { return body({{0, "SEQEND"}, {8, "0"}}); }
// No group 70 leaves the flags at 0, an open 2-D polyline, and the header's Z of 0 lets each
// vertex keep its own.
std::string polyline() { return body({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}}); }

/// A LINE after the polyline: the entity after it is read as usual.
std::string closing_line() { return body({{0, "LINE"}, {10, "9"}, {20, "9"}, {11, "8"}, {21, "9"}}); }

// `flags` is the text of the header's group 70; `expected` leaves out the LINE that the loop adds.
struct RunCase {
  const char* name;
  const char* flags;
  std::string vertices;
  Entities expected;
};
}  // namespace

// Straight points collect in a run, which is stored when a bulged segment interrupts it. For bulge
// 0.5 from (1, 0) to (2, 1) the centre lies (1 - 0.25) / 2 = 0.375 chords left of the chord's
// middle: (1.5 - 0.375, 0.5 + 0.375) = (1.125, 0.875). An arc's end starts the next run but is not
// stored alone, so a polyline ending in an arc leaves no stray point.
TEST(PolylineImport, StraightRunsAndOneExactArcPerBulgedSegment) {
  // Expected arcs as ezdxf.math.bulge_to_arc gives them: type 16 runs
  // counter-clockwise from its second point to its third.
  const std::vector<RunCase> cases = {
      {"no bulges, open", "0", vertex("0", "0") + vertex("1", "0") + vertex("1", "1") + vertex("0", "1"),
       {"1 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 1 0"}},
      {"no bulges, closed: back to the first vertex", "1",
       vertex("0", "0") + vertex("1", "0") + vertex("1", "1") + vertex("0", "1"),
       {"1 L1 C1: 0 0 0 | 1 0 0 | 1 1 0 | 0 1 0 | 0 0 0"}},
      {"closed, its last vertex already on the first", "1", vertex("0", "0") + vertex("1", "0") + vertex("0", "0"),
       {"1 L1 C1: 0 0 0 | 1 0 0 | 0 0 0"}},
      {"A, B(bulge), C, D", "0", vertex("0", "0") + vertex("1", "0", "0.5") + vertex("2", "1") + vertex("3", "1"),
       {"1 L1 C1: 0 0 0 | 1 0 0", "16 L1 C1: 1.125 0.875 0 | 1 0 0 | 2 1 0", "1 L1 C1: 2 1 0 | 3 1 0"}},
      {"every vertex but the last bulged", "0",
       vertex("0", "0", "0.5") + vertex("1", "1", "0.5") + vertex("2", "0", "0.5") + vertex("3", "1"),
       {"16 L1 C1: 0.125 0.875 0 | 0 0 0 | 1 1 0", "16 L1 C1: 1.875 0.875 0 | 1 1 0 | 2 0 0",
        "16 L1 C1: 2.125 0.875 0 | 2 0 0 | 3 1 0"}},
      {"a clockwise bulge: start and end change places", "0", vertex("0", "0", "-0.5") + vertex("4", "0"),
       {"16 L1 C1: 2 -1.5 0 | 4 0 0 | 0 0 0"}},
      {"only the last vertex bulged, open: no segment leaves it", "0",
       vertex("0", "0") + vertex("1", "1") + vertex("2", "0", "0.5"), {"1 L1 C1: 0 0 0 | 1 1 0 | 2 0 0"}},
      {"closed, the last vertex bulged: the closing segment is its arc", "1",
       vertex("0", "0") + vertex("0", "1", "1"), {"1 L1 C1: 0 0 0 | 0 1 0", "16 L1 C1: 0 0.5 0 | 0 1 0 | 0 0 0"}},
      {"a circle of two half circles", "1", vertex("0", "0", "1") + vertex("4", "0", "1"),
       {"16 L1 C1: 2 0 0 | 0 0 0 | 4 0 0", "16 L1 C1: 2 0 0 | 4 0 0 | 0 0 0"}},
      {"one vertex: a point", "1", vertex("5", "5"), {"1 L1 C1: 5 5 0"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImportedDxf dxf(entities(body({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, c.flags}}) + c.vertices + seqend() +
                             closing_line()));
    Entities expected = c.expected;
    expected.push_back("1 L1 C1: 9 9 0 | 8 9 0");
    EXPECT_EQ(dxf.entities(), expected);
  }
}

// `add` drops a vertex with flag 16 only when the header has flag 4. A fitted polyline ignores its
// bulges, so the points stay in one run. Flags 3 are curve-fit 2 plus closed 1: the first vertex
// is appended again.
TEST(PolylineImport, FittedPolylinesAreOneSmoothCurveWithoutTheFrame) {
  // Spline-fit (4): the fitted vertices (flag 8) are the curve, the frame's
  // control points (flag 16) are not drawn; bulges of a fitted polyline
  // give no arcs. Curve-fit (2), closed (1): one closed curve.
  const std::string spline = body({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "16"}}) +
                             body({{0, "VERTEX"}, {10, "1"}, {20, "2"}, {70, "8"}, {42, "0.3"}}) +
                             body({{0, "VERTEX"}, {10, "9"}, {20, "9"}, {70, "16"}}) +
                             body({{0, "VERTEX"}, {10, "2"}, {20, "3"}, {70, "8"}}) +
                             body({{0, "VERTEX"}, {10, "3"}, {20, "2"}, {70, "8"}});
  ImportedDxf fitted(entities(body({{0, "POLYLINE"}, {70, "4"}}) + spline + seqend()));
  EXPECT_EQ(fitted.entities(), Entities{"4 L1 C1: 1 2 0 | 2 3 0 | 3 2 0"});
  ImportedDxf curve(entities(body({{0, "POLYLINE"}, {70, "3"}}) + vertex("0", "0", "0.4") + vertex("1", "1", "0.4") +
                             vertex("2", "0", "0.4") + seqend()));
  EXPECT_EQ(curve.entities(), Entities{"4 L1 C1: 0 0 0 | 1 1 0 | 2 0 0 | 0 0 0"});
}

// Looking up a vertex's layer also sets that layer's colour and line type, so the reader puts the
// header's values back after each lookup. Without that the polyline would come out in RED's colour
// 1.
TEST(PolylineImport, APolylineKeepsItsOwnColourWhateverItsVerticesSay) {
  const std::string layers = dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},
                                         {2, "BLUE"}, {62, "5"}, {6, "DASHED"}, {0, "LAYER"}, {2, "RED"}, {62, "1"},
                                         {0, "ENDTAB"}, {0, "ENDSEC"}});
  const std::string vertices = body({{0, "VERTEX"}, {8, "RED"}, {62, "2"}, {10, "0"}, {20, "0"}}) +
                               body({{0, "VERTEX"}, {8, "RED"}, {10, "1"}, {20, "0"}});
  // Its layer's colour and line type, or its own colour; the vertices'
  // layer is where it goes.
  ImportedDxf by_layer(layers + entities(body({{0, "POLYLINE"}, {8, "BLUE"}}) + vertices + seqend()));
  EXPECT_EQ(by_layer.entities(), Entities{"1 L1 C5: 0 0 0 | 1 0 0"});
  // The string shows no line type, so the record is loaded to check the one taken from BLUE.
  by_layer.s.load(1);
  EXPECT_EQ(by_layer.s.working.line_type, 1);
  ImportedDxf own(layers + entities(body({{0, "POLYLINE"}, {8, "BLUE"}, {62, "3"}}) + vertices + seqend()));
  EXPECT_EQ(own.entities(), Entities{"1 L1 C3: 0 0 0 | 1 0 0"});
}

// With the closing point there are 451. The records take vertices 1 to 200, 200 to 399, then 399
// to 450 and vertex 1 again: 52 + 1 = 53 points.
TEST(PolylineImport, ALongPolylineGoesOnInTheNextRecordFromPoint200) {
  // 450 vertices, closed: records of 200 points, each starting on the last
  // point of the one before, the last ending on the first vertex.
  std::string vertices;
  for (int i = 1; i <= 450; ++i) vertices += vertex(std::to_string(i), "0");
  ImportedDxf dxf(entities(body({{0, "POLYLINE"}, {8, "0"}, {70, "1"}}) + vertices + seqend()));
  ASSERT_EQ(dxf.s.store.entity_count, 3);
  const struct {
    int count;
    float first_x, last_x;
  } records[] = {{200, 1, 200}, {200, 200, 399}, {53, 399, 1}};
  for (int k = 1; k <= 3; ++k) {
    dxf.s.load(k);
    const Entity& e = dxf.s.working;
    const auto& r = records[k - 1];
    EXPECT_EQ(e.type_code, 1) << k;
    ASSERT_EQ(e.count, r.count) << k;
    EXPECT_EQ(e.x[1], r.first_x) << k;
    EXPECT_EQ(e.x[e.count], r.last_x) << k;
  }
}

// Thickness is one value for the whole polyline, so group 39 on the first vertex gives the second
// segment a wall too. The run itself is not stored then: each segment becomes a closed face from
// its base to Z -2.
TEST(PolylineImport, ThicknessCountsOnlyWhenAVertexCarriesIt) {
  ImportedDxf header(entities(body({{0, "POLYLINE"}, {8, "0"}, {39, "2"}}) + vertex("0", "0") + vertex("1", "0") +
                              seqend()));
  EXPECT_EQ(header.entities(), Entities{"1 L1 C1: 0 0 0 | 1 0 0"});

  Imported3d on_vertex(entities(polyline() + body({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {39, "2"}}) +
                                 vertex("1", "0") + vertex("1", "1") + seqend()));
  EXPECT_EQ(on_vertex.entities(), (Entities{"31 L1 C1: 0 0 0 | 1 0 0 | 1 0 -2 | 0 0 -2 | 0 0 0",
                                            "31 L1 C1: 1 0 0 | 1 1 0 | 1 1 -2 | 1 0 -2 | 1 0 0"}));
}

// The elevation is added as a record is made, in store_run and in bulge_arc, while the collected
// points stay unraised. The point (3, 0) ends the arc and starts the last run; if its raised Z
// were kept, it would come out at -2 there.
TEST(PolylineImport, ElevationReachesEveryVertexAndArcOnce) {
  ImportedDxf dxf(entities(polyline() + body({{0, "VERTEX"}, {38, "1"}, {10, "0"}, {20, "0"}}) +
                           vertex("1", "0", "1") + vertex("3", "0") + vertex("4", "0") + seqend()));
  EXPECT_EQ(dxf.entities(), (Entities{"1 L1 C1: 0 0 -1 | 1 0 -1", "16 L1 C1: 2 0 -1 | 1 0 -1 | 3 0 -1",
                                      "1 L1 C1: 3 0 -1 | 4 0 -1"}));
}

// The header's 2 replaces the vertices' 0 and 5 and is not added to them. A header Z of 0 counts
// as not given, and flag 8 turns the replacement off.
TEST(PolylineImport, ThePlaneOfA2dPolylineIsAtItsHeadersElevation) {
  // The header's group 30 places the plane (vertices of 2-D polylines often
  // say 0); without one each vertex keeps its own Z; a 3-D polyline's
  // vertices are where they say.
  const std::string vertices = body({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
                               body({{0, "VERTEX"}, {10, "1"}, {20, "0"}, {30, "5"}}) + seqend();
  ImportedDxf raised(entities(body({{0, "POLYLINE"}, {10, "0"}, {20, "0"}, {30, "2"}}) + vertices));
  EXPECT_EQ(raised.entities(), Entities{"1 L1 C1: 0 0 -2 | 1 0 -2"});
  ImportedDxf own(entities(body({{0, "POLYLINE"}, {10, "0"}, {20, "0"}, {30, "0"}}) + vertices));
  EXPECT_EQ(own.entities(), Entities{"1 L1 C1: 0 0 0 | 1 0 -5"});
  ImportedDxf space(entities(body({{0, "POLYLINE"}, {30, "2"}, {70, "8"}}) + vertices));
  EXPECT_EQ(space.entities(), Entities{"1 L1 C1: 0 0 0 | 1 0 -5"});
}

// Bulge 1 puts the centre on the chord's middle, (2, 0); counter-clockwise from (0, 0) to (4, 0)
// the arc passes through (2, -2).
TEST(PolylineImport, ABulgedSegmentWithThicknessGetsTheWallsOfItsArc) {
  // A half circle of radius 2 from (0, 0) to (4, 0), below its chord: the
  // arc, then one wall per step of the arc's approximation, 1 high.
  Imported3d dxf(entities(polyline() + body({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {39, "1"}, {42, "1"}}) +
                          vertex("4", "0") + seqend()));
  const Entities stored = dxf.entities();
  ASSERT_GE(stored.size(), 3u);
  EXPECT_EQ(stored[0], "16 L1 C1: 2 0 0 | 0 0 0 | 4 0 0 | 14 11 0");
  for (size_t k = 1; k < stored.size(); ++k) {
    // `stored` counts from 0 but records from 1, hence k + 1. A wall's first point is on its base,
    // 2 from the centre; its third is on the other edge.
    dxf.s.load(static_cast<int32_t>(k + 1));
    const Entity& e = dxf.s.working;
    EXPECT_EQ(e.type_code, 31);
    EXPECT_NEAR(std::hypot(e.x[1] - 2.0f, e.y[1]), 2.0f, 1e-5);
    EXPECT_LE(e.y[1], 1e-5f) << "below the chord";
    EXPECT_EQ(e.z[3], -1.0f);
  }
}

// The curve is sampled and each step gets a wall; the curve itself is not stored. The last wall's
// second point must fall on the last vertex, X 2.
TEST(PolylineImport, AFittedPolylineWithThicknessGetsWallsAlongItsSampledCurve) {
  Imported3d dxf(entities(body({{0, "POLYLINE"}, {70, "4"}}) + body({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {39, "1"}}) +
                          vertex("1", "1") + vertex("2", "0") + seqend()));
  // 12 points a span from each knot on and the last point: 25 points, 24 walls.
  ASSERT_EQ(dxf.s.store.entity_count, 24);
  EXPECT_EQ(dxf.entities().front().substr(0, 16), "31 L1 C1: 0 0 0 ");
  dxf.s.load(24);
  EXPECT_EQ(dxf.s.working.x[2], 2.0f);
  EXPECT_EQ(dxf.s.working.z[3], -1.0f);
}

// A bare header's SEQEND is passed over with its groups. In the second text a vertex is handed on
// only when the next VERTEX or SEQEND comes, so the LINE ends the reading before the second vertex
// is taken, and `finish` is not called.
TEST(PolylineImport, WithoutVerticesOrWithoutSeqendNothingIsStored) {
  ImportedDxf empty(entities(polyline() + seqend() + closing_line()));
  EXPECT_EQ(empty.entities(), Entities{"1 L1 C1: 9 9 0 | 8 9 0"});

  ImportedDxf unterminated(entities(polyline() + vertex("0", "0") + vertex("1", "0") + closing_line()));
  EXPECT_EQ(unterminated.entities(), Entities{"1 L1 C1: 9 9 0 | 8 9 0"});
}

// A mesh vertex is complete at the next code-0 group. Row 1 is therefore stored before vertex 4's
// layer is read and stays on layer 0, while row 2 is stored at the SEQEND, on RED. Coordinates
// carry over from vertex to vertex, so the second row has the Z 0 of vertex 3.
TEST(PolylineImport, AMeshBecomesAHeaderAndItsRows) {
  const std::string layers = dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},
                                         {2, "0"}, {62, "7"}, {0, "LAYER"}, {2, "RED"}, {62, "2"}, {0, "ENDTAB"},
                                         {0, "ENDSEC"}});
  // Vertex 2 has no Z: it keeps the Z of vertex 1. Vertex 4 is on layer RED,
  // and so is the second row, in the mesh's own colour; colours of vertices
  // have no effect.
  ImportedDxf dxf(layers +
                  entities(body({{0, "POLYLINE"}, {8, "0"}, {70, "16"}, {71, "2"}, {72, "3"}}) +
                           body({{0, "VERTEX"}, {10, "0"}, {20, "0"}, {30, "1"}}) +
                           body({{0, "VERTEX"}, {10, "1"}, {20, "0"}}) +
                           body({{0, "VERTEX"}, {10, "2"}, {20, "0"}, {30, "0"}}) +
                           body({{0, "VERTEX"}, {8, "RED"}, {62, "5"}, {10, "0"}, {20, "1"}}) +
                           body({{0, "VERTEX"}, {10, "1"}, {20, "1"}}) + body({{0, "VERTEX"}, {10, "2"}, {20, "1"}}) +
                           seqend() + closing_line()));
  EXPECT_EQ(dxf.entities(), (Entities{"32 L0 C7: 2 rows", "33 L0 C7: 0 0 -1 | 1 0 -1 | 2 0 0",
                                      "33 L1 C7: 0 1 0 | 1 1 0 | 2 1 0", "1 L1 C7: 9 9 0 | 8 9 0"}));
}

// 256 rows and 201 points are the first sizes past the limits. The row count is one byte in the
// drawing: 70000 cut to a byte would be 112 and look valid, so the limit has to be checked on the
// whole number.
TEST(PolylineImport, AMeshTheDrawingCannotHoldIsPassedOverWhole) {
  const char* sizes[][2] = {{"0", "3"}, {"2", "0"}, {"-1", "3"}, {"256", "2"}, {"2", "201"}, {"70000", "2"}};
  std::string vertices;
  for (int i = 0; i < 6; ++i) vertices += vertex(std::to_string(i), "0");
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::string(size[0]) + " x " + size[1]);
    ImportedDxf dxf(entities(body({{0, "POLYLINE"}, {70, "16"}, {71, size[0]}, {72, size[1]}}) + vertices +
                             seqend() + closing_line()));
    EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 9 9 0 | 8 9 0"});
  }
}

TEST(PolylineImport, AMeshStopsAfterItsRowsAndAShortLastRowIsNotStored) {
  std::string vertices;
  for (int i = 0; i < 5; ++i) vertices += vertex(std::to_string(i), "0");
  // 1 x 2 with five vertices: one row; the rest are passed over as entities
  // the import does not know.
  ImportedDxf extra(entities(body({{0, "POLYLINE"}, {70, "16"}, {71, "1"}, {72, "2"}}) + vertices + seqend() +
                             closing_line()));
  EXPECT_EQ(extra.entities(), (Entities{"32 L1 C1: 1 rows", "33 L1 C1: 0 0 0 | 1 0 0", "1 L1 C1: 9 9 0 | 8 9 0"}));
  // The mesh reader stops at the third VERTEX's code-0 group without consuming it, so vertices 3,
  // 4 and 5 are counted here.
  EXPECT_EQ(extra.report().not_translated["VERTEX"], 3);
  // 2 x 3 with five vertices: the second row stays incomplete.
  ImportedDxf short_row(entities(body({{0, "POLYLINE"}, {70, "16"}, {71, "2"}, {72, "3"}}) + vertices + seqend() +
                                 closing_line()));
  EXPECT_EQ(short_row.entities(),
            (Entities{"32 L1 C1: 2 rows", "33 L1 C1: 0 0 0 | 1 0 0 | 2 0 0", "1 L1 C1: 9 9 0 | 8 9 0"}));
}

// 192 is 128 + 64: the 64 makes a vertex a corner, while 128 without it makes a face record.
// Corners are numbered from 1 in file order. The absent group 74 stays 0 and is skipped, so each
// face has three corners. The header's 71 and 72 have no effect on a polyface.
TEST(PolylineImport, APolyfaceMeshGivesOneFacePerFaceRecord) {
  // Four corner vertices (flags 192) and two face records (flags 128) of a
  // square folded along its diagonal; a negative corner number marks an
  // invisible edge, which is an edge of the face all the same.
  const auto corner = [](const char* x, const char* y, const char* z) {
    return body({{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {30, z}, {70, "192"}});
  };
  const auto face = [](const char* a, const char* b, const char* c) {
    return body({{0, "VERTEX"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "128"}, {71, a}, {72, b}, {73, c}});
  };
  const std::string mesh = body({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}}) +
                           corner("0", "0", "0") + corner("1", "0", "0") + corner("1", "1", "1") +
                           corner("0", "1", "0") + face("1", "2", "-3") + face("1", "3", "4") + seqend();
  Imported3d solid(entities(mesh));
  EXPECT_EQ(entity_texts(solid.s.store), (Entities{"31 L1 C1: 0 0 0 | 1 0 0 | 1 1 -1 | 0 0 0",
                                                  "31 L1 C1: 0 0 0 | 1 1 -1 | 0 1 0 | 0 0 0"}));
  ImportedDxf flat(entities(mesh));
  EXPECT_EQ(flat.entities(), (Entities{"1 L1 C1: 0 0 0 | 1 0 0 | 1 1 -1 | 0 0 0",
                                       "1 L1 C1: 0 0 0 | 1 1 -1 | 0 1 0 | 0 0 0"}))
      << "in two-dimensional output each face is its outline";
}

// The extrusion turns (4, 0) into (-4, 0) and the elevation, held as -2, into 2. This mirrors the
// arc: it ran from (4, 0) to (4, 4) and now runs counter-clockwise from (-4, 4) to (-4, 0). An
// extrusion written after the vertices still applies, since an LWPOLYLINE is built only once its
// groups are read.
TEST(PolylineImport, AnLwpolylineGivesWhatThePolylineOfItsVerticesGives) {
  // Closed, one bulged segment, elevation 2, in a plane whose Z points down.
  const std::string light = body({{0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "1"}, {38, "2"}, {10, "0"},
                                  {20, "0"}, {10, "4"}, {20, "0"}, {42, "1"}, {10, "4"}, {20, "4"}, {210, "0"},
                                  {220, "0"}, {230, "-1"}});
  const std::string heavy = body({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "1"}, {210, "0"}, {220, "0"},
                                  {230, "-1"}}) +
                            body({{0, "VERTEX"}, {8, "0"}, {38, "2"}, {10, "0"}, {20, "0"}}) +
                            body({{0, "VERTEX"}, {8, "0"}, {10, "4"}, {20, "0"}, {42, "1"}}) +
                            body({{0, "VERTEX"}, {8, "0"}, {10, "4"}, {20, "4"}}) + seqend();
  const Entities expected = {"1 L1 C1: 0 0 2 | -4 0 2", "16 L1 C1: -4 2 2 | -4 4 2 | -4 0 2",
                             "1 L1 C1: -4 4 2 | 0 0 2"};
  EXPECT_EQ(ImportedDxf(entities(light)).entities(), expected);
  EXPECT_EQ(ImportedDxf(entities(heavy)).entities(), expected);
  // A thickness of its own gives walls, as a VERTEX's does.
  Imported3d thick(entities(body({{0, "LWPOLYLINE"}, {8, "0"}, {39, "1"}, {10, "0"}, {20, "0"}, {10, "1"},
                                  {20, "0"}})));
  EXPECT_EQ(thick.entities(), Entities{"31 L1 C1: 0 0 0 | 1 0 0 | 1 0 -1 | 0 0 -1 | 0 0 0"});
}
