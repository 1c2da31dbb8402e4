#include "dxfin/arc_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

std::string entities(const std::string& content) {
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + content + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}

std::string body(std::initializer_list<std::pair<int, std::string_view>> groups) { return dxf_groups(groups); }

struct Point {
  float x, y, z;
};

std::vector<Point> points_of(DrawingStore& store, int32_t k) {
  Entity e;
  load_entity(store, k, e);
  std::vector<Point> points;
  for (int i = 1; i <= e.count; ++i) points.push_back({e.x[i], e.y[i], e.z[i]});
  return points;
}

void expect_near(const Point& seen, const Point& expected) {
  EXPECT_NEAR(seen.x, expected.x, 1e-5);
  EXPECT_NEAR(seen.y, expected.y, 1e-5);
  EXPECT_NEAR(seen.z, expected.z, 1e-5);
}
}  // namespace

TEST(ArcImport, ACircleIsAnArcWhoseStartAndEndCoincide) {
  const std::string circle = entities(body({{0, "CIRCLE"}, {10, "5"}, {20, "5"}, {30, "0"}, {40, "2"}, {62, "3"}}));
  ImportedDxf flat(circle);
  EXPECT_EQ(flat.entities(), Entities{"16 L1 C3: 5 5 0 | 7 5 0 | 7 5 0"});
  // In three dimensions a fourth point beside the end fixes the plane.
  Imported3d solid(circle);
  EXPECT_EQ(entity_texts(solid.s.store), Entities{"16 L1 C3: 5 5 0 | 7 5 0 | 7 5 0 | 17 16 0"});
}

TEST(ArcImport, AnglesAndElevation) {
  ImportedDxf dxf(entities(body({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "90"}, {51, "180"}}) +
                           body({{0, "ARC"}, {10, "1"}, {20, "1"}, {30, "2"}, {38, "1"}, {40, "2"}, {51, "90"}})));
  ASSERT_EQ(dxf.s.store.entity_count, 2);
  const std::vector<Point> quarter = points_of(dxf.s.store, 1);
  ASSERT_EQ(quarter.size(), 3u);
  expect_near(quarter[0], {0, 0, 0});
  expect_near(quarter[1], {0, 1, 0});
  expect_near(quarter[2], {-1, 0, 0});
  // The elevation adds to the centre's Z, and every point lies at that Z.
  const std::vector<Point> raised = points_of(dxf.s.store, 2);
  ASSERT_EQ(raised.size(), 3u);
  expect_near(raised[0], {1, 1, -3});
  expect_near(raised[1], {3, 1, -3});
  expect_near(raised[2], {1, 3, -3});
}

TEST(ArcImport, RadiusZeroStoresNoArcButStillGetsWalls) {
  ImportedDxf bare(entities(body({{0, "CIRCLE"}, {10, "4"}, {20, "4"}, {40, "0"}}) +
                            body({{0, "ARC"}, {10, "4"}, {20, "4"}, {40, "0"}, {50, "10"}, {51, "20"}})));
  EXPECT_EQ(bare.s.store.entity_count, 0);

  Imported3d walled(entities(body({{0, "CIRCLE"}, {10, "4"}, {20, "4"}, {40, "0"}, {39, "1"}})));
  const Entities walls = walled.entities();
  ASSERT_GE(walls.size(), 8u);
  // A ring of radius 0.01 around the centre, from DXF Z 0 up to 1.
  for (int32_t k = 1; k <= walled.s.store.entity_count; ++k) {
    EXPECT_EQ(walls[static_cast<size_t>(k - 1)].substr(0, 3), "31 ");
    for (const Point& p : points_of(walled.s.store, k)) {
      EXPECT_NEAR(std::hypot(p.x - 4.0f, p.y - 4.0f), 0.01, 1e-6);
      EXPECT_TRUE(p.z == 0.0f || p.z == -1.0f) << p.z;
    }
  }
}

TEST(ArcImport, WallsOfACircleFollowTheExtrusion) {
  const auto circle = [](std::initializer_list<std::pair<int, std::string_view>> extra) {
    return body({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {30, "1"}, {40, "2"}, {39, "2"}, {62, "5"}}) + body(extra);
  };
  Imported3d upright(entities(circle({})));
  const Entities ring = upright.entities();
  ASSERT_EQ(ring.size(), 9u) << "the circle and one face per eighth of a turn";
  EXPECT_EQ(ring[0], "16 L1 C5: 0 0 -1 | 2 0 -1 | 2 0 -1 | 12 11 -1");
  EXPECT_EQ(ring[1].substr(0, 27), "31 L1 C5: 2 0 -1 | 1.41421 ");
  for (int32_t k = 2; k <= upright.s.store.entity_count; ++k) {
    const std::vector<Point> face = points_of(upright.s.store, k);
    ASSERT_EQ(face.size(), 5u);
    expect_near(face[2], {face[1].x, face[1].y, -3});
    expect_near(face[3], {face[0].x, face[0].y, -3});
  }
  // The last face closes the ring at the start point; the last step, a hair
  // short of it, leaves no wall of no width for the store to drop.
  expect_near(points_of(upright.s.store, 9)[1], {2, 0, -1});
  EXPECT_EQ(upright.s.store.report[model_message::FACES_DROPPED], 0);
  Imported3d off_centre(entities(body({{0, "CIRCLE"}, {10, "5"}, {20, "5"}, {40, "2"}, {39, "1"}})));
  EXPECT_EQ(off_centre.s.store.entity_count, 9);
  EXPECT_EQ(off_centre.s.store.report[model_message::FACES_DROPPED], 0);

  // An explicit (0, 0, 1), or any length of it, gives the same walls as none.
  EXPECT_EQ(Imported3d(entities(circle({{210, "0"}, {220, "0"}, {230, "1"}}))).entities(), ring);
  EXPECT_EQ(Imported3d(entities(circle({{230, "4"}}))).entities(), ring);

  // Leaning walls: thickness 2 along (0, 3, 4) is (0, 1.2, 1.6) in DXF
  // terms. The circle lies in the plane across that direction (see
  // TiltedArcsAndCircles): a line record, then one wall per step.
  Imported3d leaning(entities(circle({{210, "0"}, {220, "3"}, {230, "4"}})));
  ASSERT_GT(leaning.s.store.entity_count, 100);
  EXPECT_EQ(leaning.entities()[0].substr(0, 2), "1 ");
  for (int32_t k = 2; k <= leaning.s.store.entity_count; ++k) {
    const std::vector<Point> face = points_of(leaning.s.store, k);
    expect_near(face[2], {face[1].x, face[1].y + 1.2f, face[1].z - 1.6f});
  }
}

TEST(ArcImport, WallsOfAnArcRunFromItsStartToItsEnd) {
  Imported3d dxf(entities(body({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "90"}, {51, "180"}, {39, "1"}})));
  ASSERT_GE(dxf.s.store.entity_count, 3);
  const std::vector<Point> first = points_of(dxf.s.store, 2);
  const std::vector<Point> last = points_of(dxf.s.store, dxf.s.store.entity_count);
  expect_near(first[0], {0, 1, 0});
  expect_near(last[1], {-1, 0, 0});
  for (int32_t k = 2; k <= dxf.s.store.entity_count; ++k) {
    for (const Point& p : points_of(dxf.s.store, k)) EXPECT_LE(p.x, 1e-5) << "not beyond the quarter turn";
  }
}

TEST(ArcImport, AnArcCutShortByTheEndOfTheFileIsNotKept) {
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "CIRCLE"}, {10, "1"}, {40, "2"}, {39, "1"},
                              {8, "0"}}));
  EXPECT_EQ(dxf.s.store.entity_count, 0);
}

TEST(ArcImport, AnArcWhoseExtrusionPointsDownIsMirroredAndRunsTheOtherWay) {
  // The arc counter-clockwise from 0 to 90 degrees around (10, 5) in a plane
  // whose Z points down: seen from above it runs clockwise around (-10, 5),
  // from (-11, 5) to (-10, 6), so the three-point arc starts at (-10, 6).
  const std::string arc = body({{0, "ARC"}, {10, "10"}, {20, "5"}, {30, "2"}, {40, "1"}, {50, "0"}, {51, "90"},
                                {210, "0"}, {220, "0"}, {230, "-1"}});
  ImportedDxf flat(entities(arc));
  ASSERT_EQ(flat.s.store.entity_count, 1);
  const std::vector<Point> points = points_of(flat.s.store, 1);
  ASSERT_EQ(points.size(), 3u);
  expect_near(points[0], {-10, 5, 2});  // DXF Z -2: the plane's Z 2 along a downward axis
  expect_near(points[1], {-10, 6, 2});
  expect_near(points[2], {-11, 5, 2});
  // An extrusion of (0, 0, 1), given or not, leaves every bit as it was.
  const std::string upright = body({{0, "ARC"}, {10, "10"}, {20, "5"}, {40, "1"}, {50, "0"}, {51, "90"}});
  EXPECT_EQ(ImportedDxf(entities(upright)).entities(),
            ImportedDxf(entities(upright + body({{210, "0"}, {220, "0"}, {230, "1"}}))).entities());
}

TEST(ArcImport, TiltedArcsAndCirclesBecomeLinesInTheirPlane) {
  // A circle of radius 2 around (1, 2, 3) in the plane whose Z is world X:
  // its system's X is world Y and its Y world Z, so the centre is (3, 1, 2).
  Imported3d dxf(entities(body({{0, "CIRCLE"}, {10, "1"}, {20, "2"}, {30, "3"}, {40, "2"}, {210, "1"},
                                {220, "0"}, {230, "0"}})));
  ASSERT_EQ(dxf.s.store.entity_count, 1);
  dxf.s.load(1);
  const Entity& e = dxf.s.working;
  EXPECT_EQ(e.type_code, 1);
  ASSERT_GT(e.count, 100) << "the export's finest steps: a point every 1.9 degrees";
  EXPECT_LE(e.count, 200);
  for (int i = 1; i <= e.count; ++i) {
    EXPECT_NEAR(e.x[i], 3.0f, 1e-5);
    EXPECT_NEAR(std::hypot(e.y[i] - 1.0f, -e.z[i] - 2.0f), 2.0f, 1e-5);
  }
  EXPECT_EQ(e.x[1], e.x[e.count]);
  EXPECT_EQ(e.y[1], e.y[e.count]) << "a circle closes";
}
