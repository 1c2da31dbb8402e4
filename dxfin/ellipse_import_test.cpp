/*
 * Imports DXF files that hold a single ELLIPSE and checks the line records left in the store. The
 * records are joined back into one list of points, which the tests measure for number, order and
 * position. An ellipse that describes no curve must leave no record and appear in the import's
 * report instead.
 */
#include "dxfin/ellipse_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Groups = std::vector<std::pair<int, std::string>>;

// The centre is fixed at (1, 2, 0), which the expected points include. The ENDSEC group matters:
// the importer keeps an ellipse that a group of code 0 ends, but drops one cut off by the end of
// the file.
std::string ellipse(const Groups& groups) {
  std::string text = dxf_groups({{0, "ELLIPSE"}, {10, "1"}, {20, "2"}, {30, "0"}});
  for (const auto& [code, value] : groups) text += dxf_groups({{code, value}});
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + text + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}

struct EllipseCase {
  const char* what;
  Groups groups;
  // One more than the steps, since start and end are both stored. The counts in the table are odd,
  // so index size / 2 is exactly halfway: step 80 of 160 for 161 points.
  int points;
  WorldPoint first, middle, last;  // the middle: the point halfway along the chain
};

std::vector<WorldPoint> chain_points(DrawingStore& store) {
  std::vector<WorldPoint> points;
  for (int32_t k = 1; k <= store.entity_count; ++k) {
    Entity e;
    load_entity(store, k, e);
    EXPECT_EQ(e.type_code, 1);
    // A record after the first starts on the last point of the one before, which is skipped here:
    // records of 3 and 3 points give 5. This holds only while the store has a single chain.
    for (int i = k == 1 ? 1 : 2; i <= e.count; ++i) points.push_back({e.x[i], e.y[i], e.z[i]});
  }
  return points;
}

void expect_near(WorldPoint got, WorldPoint want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}
}  // namespace

TEST(EllipseImport, ChainsAtTheExportsDensityOnTheCurve) {
  // Sine and cosine of pi / 4, for the middle of a quarter turn.
  const double r = std::sqrt(0.5);
  // From 3 pi / 2 to pi / 2 the difference is -pi; a full turn is added, so the sweep is pi and
  // takes 80 of the 160 steps. The minor axis is the ratio times extrusion cross major axis: with
  // the extrusion down it is (0, -5, 0), so that quarter ends at y = 2 - 5 = -3.
  const std::vector<EllipseCase> cases = {
      {"full, 160 drawing units: 160 steps of 2 pi / 160", {{11, "10"}, {21, "0"}, {40, "0.5"}}, 161,
       {11, 2, 0}, {-9, 2, 0}, {11, 2, 0}},
      {"a quarter from pi / 2 to pi", {{11, "10"}, {21, "0"}, {40, "0.5"}, {41, "1.5707963267949"},
                                       {42, "3.14159265358979"}}, 41, {1, 7, 0}, {1 - 10 * r, 2 + 5 * r, 0},
       {-9, 2, 0}},
      {"an end before the start runs on through zero", {{11, "10"}, {21, "0"}, {40, "0.5"},
                                                         {41, "4.71238898038469"}, {42, "1.5707963267949"}},
       81, {1, -3, 0}, {11, 2, 0}, {1, 7, 0}},
      {"major axis along Y: the minor axis points to -X", {{11, "0"}, {21, "10"}, {40, "0.5"},
                                                             {41, "0"}, {42, "1.5707963267949"}},
       41, {1, 12, 0}, {1 - 5 * r, 2 + 10 * r, 0}, {-4, 2, 0}},
      {"extrusion down: it turns the other way", {{11, "10"}, {21, "0"}, {40, "0.5"}, {41, "0"},
                                                   {42, "1.5707963267949"}, {230, "-1"}},
       41, {11, 2, 0}, {1 + 10 * r, 2 - 5 * r, 0}, {1, -3, 0}},
      {"in a tilted plane, Z negated into drawing terms", {{11, "0"}, {21, "0"}, {31, "10"}, {40, "0.5"},
                                                            {41, "0"}, {42, "1.5707963267949"}, {210, "1"},
                                                            {230, "0"}},
       41, {1, 2, -10}, {1, 2 - 5 * r, -10 * r}, {1, -3, 0}},
      {"2 pi as a file writes it, read in single precision, is a full turn",
       {{11, "10"}, {21, "0"}, {40, "0.5"}, {41, "0.0"}, {42, "6.283185307179586"}}, 161, {11, 2, 0}, {-9, 2, 0},
       {11, 2, 0}},
      {"1 unit: 16 drawing units, pi / 8 a step", {{11, "1"}, {21, "0"}, {40, "1"}}, 17,
       {2, 2, 0}, {0, 2, 0}, {2, 2, 0}},
      {"100 units: 1600 drawing units, pi / 95 a step", {{11, "100"}, {21, "0"}, {40, "0.25"}}, 191,
       {101, 2, 0}, {-99, 2, 0}, {101, 2, 0}},
  };
  for (const EllipseCase& c : cases) {
    ImportedDxf dxf(ellipse(c.groups));
    const std::vector<WorldPoint> points = chain_points(dxf.s.store);
    // A wrong count ends the test here, before front and back are called on a chain that may be
    // empty.
    ASSERT_EQ(static_cast<int>(points.size()), c.points) << c.what;
    expect_near(points.front(), c.first, c.what);
    expect_near(points[points.size() / 2], c.middle, c.what);
    expect_near(points.back(), c.last, c.what);
  }
}

TEST(EllipseImport, EveryPointLiesOnTheEllipseAndAFullTurnCloses) {
  // The major axis (30, 40) is 50 long and the minor 0.3 * 50 = 15, hence the squares 2500 and 225
  // below.
  ImportedDxf dxf(ellipse({{11, "30"}, {21, "40"}, {40, "0.3"}, {62, "5"}}));
  const std::vector<WorldPoint> points = chain_points(dxf.s.store);
  ASSERT_GT(points.size(), 150u);
  // Compared exactly, because the import copies the first point over the last instead of relying
  // on the sine and cosine of a full turn.
  EXPECT_EQ(points.front().x, points.back().x);
  EXPECT_EQ(points.front().y, points.back().y);
  for (const WorldPoint& p : points) {
    // In the ellipse's own axes: u along (30, 40) / 50, v across it.
    const double dx = p.x - 1, dy = p.y - 2;
    const double u = (dx * 30 + dy * 40) / 50, v = (-dx * 40 + dy * 30) / 50;
    EXPECT_NEAR(u * u / 2500 + v * v / 225, 1.0, 1e-5);
  }
  EXPECT_EQ(dxf.entities()[0].substr(0, 8), "1 L1 C5:");
}

TEST(EllipseImport, AnEllipseWithoutACurveIsCountedNotTranslated) {
  // A major axis of length 0, a ratio of 0 and a negative ratio, each refused before a point is
  // made.
  for (const Groups& groups : {Groups{{11, "0"}, {21, "0"}, {40, "0.5"}}, Groups{{11, "5"}, {40, "0"}},
                               Groups{{11, "5"}, {40, "-1"}}}) {
    ImportedDxf dxf(ellipse(groups));
    EXPECT_EQ(dxf.s.store.entity_count, 0);
    EXPECT_EQ(dxf.report().not_translated["ELLIPSE"], 1);
  }
}
