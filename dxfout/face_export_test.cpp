/*
 * Checks how face polygons become 3DFACE records, or an outline where they cannot. FaceFixture
 * prepares one working entity with fixed layer, colour and line type; export_points fills in its
 * points and runs export_face, and the text is compared with what face builds. The last test calls
 * is_fan_from_first alone, without any output.
 */
#include "dxfout/face_export.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "dxfout/dxf_output.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_store.h"

namespace {
using Point = std::array<float, 3>;

void set_points(Entity& e, std::initializer_list<Point> points) {
  e.type_code = 31;
  e.count = static_cast<int>(points.size());
  // Entity points count from 1; place 0 is not part of the polygon and is left alone.
  int k = 1;
  for (const Point& p : points) {
    e.x[k] = p[0];
    e.y[k] = p[1];
    e.z[k] = p[2];
    ++k;
  }
}

struct FaceFixture : ExportFixture {
  explicit FaceFixture(bool is_3d = false) : ExportFixture(is_3d) {
    Entity& e = s.working;
    e.layer = 1;
    e.colour = 3;
    e.line_type = 0;
    s.store.layer_names[1] = "ROOF";
  }
  void export_points(std::initializer_list<Point> points) {
    set_points(s.working, points);
    run(export_face);
  }
};

/// A 3DFACE of four corners, each with its Z (negated) as DXF has it.
std::string face(const Point& a, const Point& b, const Point& c, const Point& d) {
  std::string text = dxf_lines({"  0", "3DFACE", "  8", "ROOF", " 62", "     3", "  6", "CONTINUOUS"});
  const char* codes[][3] = {{" 10", " 20", " 30"}, {" 11", " 21", " 31"}, {" 12", " 22", " 32"}, {" 13", " 23", " 33"}};
  const Point* corners[] = {&a, &b, &c, &d};
  for (int i = 0; i < 4; ++i) {
    const Point& p = *corners[i];
    text += dxf_lines({codes[i][0], dxf_real(p[0]), codes[i][1], dxf_real(p[1]), codes[i][2], dxf_real(-p[2])});
  }
  return text;
}

// In plan a convex hexagon, listed counter-clockwise. The differing Z values do not affect the fan
// test, which looks at X and Y only.
const Point A{0, 0, 1}, B{10, 0, 1}, C{20, 5, 1}, D{20, 15, 2}, E{10, 20, 2}, F{0, 15, 2};
}  // namespace

TEST(ExportFace, ClosedSquareIsOneFaceWithZAlsoIn2d) {
  FaceFixture f(false);
  f.export_points({{0, 0, 4}, {10, 0, 4}, {10, 10, 4}, {0, 10, 4}, {0, 0, 4}});
  EXPECT_EQ(f.text, face({0, 0, 4}, {10, 0, 4}, {10, 10, 4}, {0, 10, 4}));
  EXPECT_NE(f.text.find(" 33\r\n-4.0000\r\n"), std::string::npos);
}

// Dropping the closing copy leaves three corners, and a count below 4 makes write_3dface repeat
// corner 1 as the fourth.
TEST(ExportFace, ClosedTriangleRepeatsItsFirstCorner) {
  FaceFixture f;
  f.export_points({A, B, E, A});
  EXPECT_EQ(f.text, face(A, B, E, A));
}

TEST(ExportFace, ConvexHexagonIsTwoFacesSharingTheEdgeFromCornerOne) {
  FaceFixture f;
  f.export_points({A, B, C, D, E, F, A});
  EXPECT_EQ(f.text, face(A, B, C, D) + face(A, D, E, F));
}

// All five points are corners here. After (A B C D) the remaining three are A, D and E, which make
// a triangle closed on A.
TEST(ExportFace, OpenPolygonKeepsEveryCorner) {
  FaceFixture f;
  f.export_points({A, B, C, D, E});  // the last corner is not the first again
  EXPECT_EQ(f.text, face(A, B, C, D) + face(A, D, E, A));
}

TEST(ExportFace, ScaleDividesEveryCorner) {
  FaceFixture f(true);
  f.s.store.settings.drawing_scale = 10;
  // Z is divided like X and Y: with a scale of 10, the corner (0, 100, 30) is written as (0, 10,
  // 3) before the sign change.
  f.export_points({{0, 0, 10}, {100, 0, 10}, {0, 100, 30}, {0, 0, 10}});
  EXPECT_EQ(f.text, face({0, 0, 1}, {10, 0, 1}, {0, 10, 3}, {0, 0, 1}));
}

TEST(ExportFace, PolygonThatIsNoFanFromCornerOneIsItsOutline) {
  // An L whose inner corner hides part of it from corner 1.
  FaceFixture f;
  // Seen from (2, 0), corner 2 lies at 90 degrees and corner 3 at 135, but corner 4 at about 117:
  // the view turns back, so both turn bits are set. The outline keeps all seven stored points, the
  // closing copy included.
  f.export_points({{2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}});
  std::string expected =
      dxf_lines({"  0", "POLYLINE", "  8", "ROOF", " 62", "     3", " 66", "     1", "  6", "CONTINUOUS"});
  const char* corners[][2] = {{"2.0000", "0.0000"}, {"2.0000", "1.0000"}, {"1.0000", "1.0000"}, {"1.0000", "2.0000"},
                              {"0.0000", "2.0000"}, {"0.0000", "0.0000"}, {"2.0000", "0.0000"}};
  for (const auto& c : corners) {
    expected += dxf_lines({"  0", "VERTEX", "  8", "ROOF", " 62", "     3", "  6", "CONTINUOUS", " 10", c[0], " 20",
                           c[1]});
  }
  EXPECT_EQ(f.text, expected + dxf_lines({"  0", "SEQEND", "  8", "ROOF"}));
}

TEST(ExportFace, TwoCornersAndTheClosingCopyAreALine) {
  FaceFixture f;
  // Three points pass the fan test, since a single turn cannot disagree with itself; it is the two
  // corners left after dropping the copy that send this to export_line.
  f.export_points({A, B, A});
  EXPECT_NE(f.text.find("POLYLINE"), std::string::npos);
  EXPECT_EQ(f.text.find("3DFACE"), std::string::npos);
}

TEST(IsFanFromFirst, TurningSenseSeenFromCornerOne) {
  // Only a mixture of turns fails, so both squares pass: the examined turns are 45 degrees in one
  // direction and 315 in the other. The two L cases are the same shape started from different
  // corners.
  const struct {
    const char* why;
    std::initializer_list<Point> points;
    bool fan;
  } cases[] = {
      {"square counter-clockwise", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, true},
      {"square clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, true},
      {"L seen from the corner that sees it all",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}}, true},
      {"L seen from a corner it hides from",
       {{2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}}, false},
      {"a corner on the line between its neighbours", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}}, true},
      // The repeated corner has no direction towards corner 1; counted, it
      // would turn this triangle the other way.
      {"the triangle closing on the repeated corner is not examined",
       {{0, 0, 0}, {-4, 4, 0}, {-4, -4, 0}, {0, 0, 0}}, true},
  };
  for (const auto& c : cases) {
    TestStore s(StoreBinding::CONVENTIONAL);
    set_points(s.working, c.points);
    EXPECT_EQ(is_fan_from_first(s.working), c.fan) << c.why;
  }
}
