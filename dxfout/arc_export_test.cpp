/*
 * Checks the arc and ellipse exporters by the DXF text they produce. A test fills the fixture's
 * entity, runs one exporter on it and then reads the captured text, so the points and any changed
 * settings must be in place before the run. Short output is compared literally with strings built
 * by the small helpers, which fixes group order and number format as well. Longer curves are
 * parsed back into vertices and checked against the circle or ellipse equation.
 */
#include "dxfout/arc_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "dxf/geometry.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"

namespace {
// The layer name set here must match the one written into the expected strings by the helpers
// below, or the literal comparisons fail.
struct ArcFixture : ExportFixture {
  explicit ArcFixture(bool is_3d = false) : ExportFixture(is_3d) {
    s.store.layer_names[0] = "PLAN";
  }
  /// Puts the entity in the fixture's entity, on layer 0 in colour 7.
  void set(int type_code, std::initializer_list<std::array<float, 3>> points, int line_type = 0) {
    set_entity(type_code, line_type, points);
  }
};

struct Vertex {
  double x, y;
};

/// The X and Y of every VERTEX in the captured text, and how many POLYLINEs.
struct Polylines {
  // Counted apart because the vertices of all polylines go into one list, which alone could not
  // show where one chain ends and the next begins.
  int count = 0;
  std::vector<Vertex> vertices;
};

// Works only on text made of polylines: a VERTEX pair appends an entry and the coordinate pairs
// after it fill that last entry, so a coordinate ahead of the first VERTEX, as in a CIRCLE or ARC,
// would have no entry to go to.
Polylines read_polylines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  // getline takes off the line feed, and the shortened copy drops the carriage return before it.
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
  Polylines result;
  // DXF text alternates a group code line with a value line, so stepping by two keeps i on the
  // codes and a value is not mistaken for a code.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] == "  0" && lines[i + 1] == "POLYLINE") ++result.count;
    if (lines[i] == "  0" && lines[i + 1] == "VERTEX") result.vertices.push_back({0, 0});
    if (lines[i] == " 10") result.vertices.back().x = std::stod(lines[i + 1]);
    if (lines[i] == " 20") result.vertices.back().y = std::stod(lines[i + 1]);
  }
  return result;
}

std::string head(const char* name) {
  return dxf_lines({"  0", name, "  8", "PLAN", " 62", "     7", "  6", "CONTINUOUS"});
}

std::string polyline_head() {
  return dxf_lines({"  0", "POLYLINE", "  8", "PLAN", " 62", "     7", " 66", "     1", "  6", "CONTINUOUS"});
}

std::string vertex_2d(const char* x, const char* y) {
  return head("VERTEX") + dxf_lines({" 10", x, " 20", y});
}

const std::string SEQEND = dxf_lines({"  0", "SEQEND", "  8", "PLAN"});
}  // namespace

TEST(ExportArc, CircleWhenStartAndEndMeetInPlanWithTheRadiusInSpace) {
  ArcFixture f(true);
  // The offset from the centre is (3, 4, 12), of length 13 in space but only 5 in plan. Start and
  // end differ in Z alone, 17 against -3, and still count as one place. The centre's Z of 5 is
  // written negated.
  f.set(16, {{10, 20, 5}, {13, 24, 17}, {13, 24, -3}});
  f.run(export_arc);
  EXPECT_EQ(f.text, head("CIRCLE") + dxf_lines({" 10", "10.0000", " 20", "20.0000", " 30", "-5.0000", " 40",
                                                "13.0000"}));
}

TEST(ExportArc, AnglesAsComputedDownLeftAbove180AndDownRightBelow0) {
  ArcFixture f(false);
  // The scale divides lengths but leaves angles alone: the centre (4, 6) becomes (2, 3) and the
  // radius 2.8284 becomes 1.4142. The directions (-2, -2) and (2, -2) stay at 225 and -45 degrees.
  f.s.store.settings.drawing_scale = 2.0f;
  f.set(16, {{4, 6, 1}, {2, 4, 1}, {6, 4, 1}}, 3);
  f.run(export_arc);
  EXPECT_EQ(f.text, dxf_lines({"  0", "ARC", "  8", "PLAN", " 62", "     7", "  6", "CENTER", " 10", "2.0000", " 20",
                               "3.0000", " 40", "1.4142", " 50", "225.0000", " 51", "-45.0000"}));
}

TEST(ExportArc, FewerThanThreePointsWriteNothing) {
  ArcFixture f;
  f.set(16, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  f.s.working.count = 2;  // point 3 is left over from another entity
  f.run(export_arc);
  EXPECT_EQ(f.text, "");
}

TEST(ExportEllipse, TwoPointClosedEllipseOfRadius100IsOnePolylineOf101Points) {
  ArcFixture f;
  // With two points the fit supplies the third itself, a quarter turn on at (50, 160), which makes
  // both axes 100 long.
  f.set(2, {{50, 60, 0}, {150, 60, 0}});
  f.run(export_ellipse);
  const Polylines p = read_polylines(f.text);
  EXPECT_EQ(p.count, 1);
  ASSERT_EQ(p.vertices.size(), 101u);
  // On the circle, a hundredth of a turn apart (the angle is summed in
  // single precision, so it drifts by a few millionths of a radian).
  double last_angle = 0;
  for (size_t i = 0; i < p.vertices.size(); ++i) {
    const double dx = p.vertices[i].x - 50, dy = p.vertices[i].y - 60;
    EXPECT_NEAR(std::hypot(dx, dy), 100.0, 1e-4) << i;
    double angle = std::atan2(dy, dx);
    // atan2 turns negative past half a turn; the shift keeps the angles rising from 0 to a full
    // turn so that neighbours can be subtracted.
    if (angle < 0) angle += 2 * M_PI;
    if (i > 0 && i < 100) {  // the last is the end point, wherever the sum ended
      EXPECT_NEAR(angle - last_angle, 2 * PI_10 / 100, 2e-6) << i;
    }
    last_angle = angle;
  }
  EXPECT_EQ(f.text.substr(0, polyline_head().size() + vertex_2d("150.0000", "60.0000").size()),
            polyline_head() + vertex_2d("150.0000", "60.0000"));
  EXPECT_EQ(f.text.substr(f.text.size() - vertex_2d("150.0000", "60.0000").size() - SEQEND.size()),
            vertex_2d("150.0000", "60.0000") + SEQEND);
}

TEST(ExportEllipse, SmallCircleStepsByAnEighthTurnAndTakesTheCentreZ) {
  ArcFixture f(true);
  // Point 2 lies 5 higher than the centre, yet the radius is the plan distance 2 and the vertices
  // keep the centre's Z, 4, written as -4.
  f.set(2, {{10, 20, 4}, {12, 20, 9}});
  f.run(export_ellipse);
  // Eight additions of the single-precision step fall just short of the full
  // turn, so a ninth point lands on the start again before the end point.
  const char* points[][2] = {{"12.0000", "20.0000"}, {"11.4142", "21.4142"}, {"10.0000", "22.0000"},
                             {"8.5858", "21.4142"},  {"8.0000", "20.0000"},  {"8.5858", "18.5858"},
                             {"10.0000", "18.0000"}, {"11.4142", "18.5858"}, {"12.0000", "20.0000"},
                             {"12.0000", "20.0000"}};
  std::string expected = dxf_lines({"  0", "POLYLINE", "  8", "PLAN", " 62", "     7", " 66", "     1", "  6",
                                    "CONTINUOUS", " 70", "     8"});
  for (const auto& p : points) {
    expected += head("VERTEX") + dxf_lines({" 10", p[0], " 20", p[1], " 30", "-4.0000", " 70", "    32"});
  }
  EXPECT_EQ(f.text, expected + SEQEND);
}

TEST(ExportEllipse, StepFollowsTheSemiAxisWithItsJumpAt190) {
  const struct {
    float radius;
    // The counts include the closing end point. Radii 189.5 and 190 pin both sides of the jump,
    // where the count falls from 191 to 65.
    size_t points;
  } cases[] = {{100, 101}, {189.5f, 191}, {190, 65}, {400, 135}, {1000, 191}};
  for (const auto& c : cases) {
    ArcFixture f;
    f.set(2, {{0, 0, 0}, {c.radius, 0, 0}});
    f.run(export_ellipse);
    EXPECT_EQ(read_polylines(f.text).vertices.size(), c.points) << c.radius;
  }
}

TEST(ExportEllipse, TypesFiveAndSevenRunOppositeWaysFromStartToEnd) {
  ArcFixture counter(false);
  counter.set(7, {{20, 30, 0}, {30, 30, 0}, {20, 40, 0}});
  counter.run(export_ellipse);
  // Steps of 36 degrees give points at 0, 36 and 72; the end point at 90 closes the arc with a
  // shorter step.
  EXPECT_EQ(counter.text, polyline_head() + vertex_2d("30.0000", "30.0000") + vertex_2d("28.0902", "35.8779") +
                              vertex_2d("23.0902", "39.5106") + vertex_2d("20.0000", "40.0000") + SEQEND);

  ArcFixture clockwise(false);
  clockwise.set(5, {{20, 30, 0}, {30, 30, 0}, {20, 40, 0}});
  clockwise.run(export_ellipse);
  const Polylines p = read_polylines(clockwise.text);
  // 270 degrees hold seven and a half steps of 36, hence the points at 0 to 7 steps and then the
  // end point.
  ASSERT_EQ(p.vertices.size(), 9u);  // three quarters of a turn in tenths of a turn
  EXPECT_EQ(clockwise.text.substr(0, polyline_head().size() + vertex_2d("30.0000", "30.0000").size()),
            polyline_head() + vertex_2d("30.0000", "30.0000"));
  EXPECT_DOUBLE_EQ(p.vertices.back().x, 20.0);
  EXPECT_DOUBLE_EQ(p.vertices.back().y, 40.0);
  // Exact comparison works because the parsed text has four decimals, just like the literal.
  EXPECT_DOUBLE_EQ(p.vertices[1].x, 28.0902);
  EXPECT_DOUBLE_EQ(p.vertices[1].y, 24.1221);  // the first step goes down
  EXPECT_DOUBLE_EQ(p.vertices[5].x, 10.0);      // and round through the far side
  EXPECT_DOUBLE_EQ(p.vertices[5].y, 30.0);
}

TEST(ExportEllipse, ThreePointArcWithTheEndNearerTheCentreIsElliptical) {
  ArcFixture f;
  // The end is 5 from the centre, square to an axis of 10, so the axis ratio is 5 / 10 = 0.5.
  f.set(5, {{20, 30, 0}, {30, 30, 0}, {20, 35, 0}});
  f.run(export_ellipse);
  const Polylines p = read_polylines(f.text);
  ASSERT_GE(p.vertices.size(), 3u);
  EXPECT_DOUBLE_EQ(p.vertices.front().x, 30.0);
  EXPECT_DOUBLE_EQ(p.vertices.front().y, 30.0);
  EXPECT_DOUBLE_EQ(p.vertices.back().x, 20.0);
  EXPECT_DOUBLE_EQ(p.vertices.back().y, 35.0);
  bool went_below = false;
  for (const Vertex& v : p.vertices) {
    const double u = (v.x - 20) / 10, w = (v.y - 30) / 5;
    EXPECT_NEAR(u * u + w * w, 1.0, 1e-4) << v.x << ", " << v.y;
    went_below = went_below || v.y < 30;
  }
  EXPECT_TRUE(went_below);  // clockwise: the long way round
}

TEST(ExportEllipse, TurnedAxisAndSecondAxisFromPointSeven) {
  // A circle through a point up and right of its centre starts on that point.
  ArcFixture circle;
  circle.set(2, {{0, 0, 0}, {30, 40, 0}});
  circle.run(export_ellipse);
  const Polylines c = read_polylines(circle.text);
  ASSERT_GE(c.vertices.size(), 51u);
  EXPECT_DOUBLE_EQ(c.vertices.front().x, 30.0);
  EXPECT_DOUBLE_EQ(c.vertices.front().y, 40.0);
  for (const Vertex& v : c.vertices) EXPECT_NEAR(std::hypot(v.x, v.y), 50.0, 2e-4);

  // Seven points: the axis runs to point 6, the second axis is |C P7|.
  ArcFixture ellipse;
  // Point 7 gives the ratio 4 / 10 directly, so points 3 to 5 have no say in the shape; point 2
  // only sets where the curve starts.
  ellipse.set(2, {{0, 0, 0}, {10, 0, 0}, {3, 3, 0}, {9, 9, 0}, {9, 9, 0}, {10, 0, 0}, {0, 4, 0}});
  ellipse.run(export_ellipse);
  const Polylines e = read_polylines(ellipse.text);
  ASSERT_GE(e.vertices.size(), 11u);
  for (const Vertex& v : e.vertices) EXPECT_NEAR(v.x * v.x / 100 + v.y * v.y / 16, 1.0, 1e-4);
}

// The cases leave the fit at different checks. For the end beyond the axis, (20, 5) lies 20 along
// an axis of 10, and the squared ratio 4 is over the limit. In the turned case (3, 3) has no
// distance across the axis (10, 10), and three points offer no other point to fit through.
TEST(ExportEllipse, RejectedEntitiesWriteNothing) {
  const struct {
    const char* why;
    int type_code;
    std::vector<std::array<float, 3>> points;
  } cases[] = {
      {"no points", 2, {}},
      {"an arc of two points", 7, {{0, 0, 0}, {1, 0, 0}}},
      {"start and end in one place", 5, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      {"end on the line through centre and start", 5, {{0, 0, 0}, {10, 0, 0}, {-4, 0, 0}}},
      {"end on that line, turned axis", 7, {{0, 0, 0}, {10, 10, 0}, {3, 3, 0}}},
      {"end beyond the end of the axis", 5, {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}},
      {"second axis of no length", 2, {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {1, 1, 0}, {1, 1, 0}, {10, 0, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    ArcFixture f;
    Entity& e = f.s.working;
    e.type_code = c.type_code;
    e.count = static_cast<int>(c.points.size());
    // Entity points are numbered from 1, so index 0 stays unused.
    for (size_t i = 0; i < c.points.size(); ++i) {
      e.x[i + 1] = c.points[i][0];
      e.y[i + 1] = c.points[i][1];
      e.z[i + 1] = c.points[i][2];
    }
    f.run(export_ellipse);
    EXPECT_EQ(f.text, "") << c.why;
  }
}

TEST(ExportEllipse, NegativeLineTypeWritesTheChainAsLines) {
  ArcFixture f;
  // The same quarter arc as in the type 7 test, with four chain points. They are taken in pairs,
  // first to second and third to fourth, so two LINEs come out with a gap between them.
  f.set(7, {{20, 30, 0}, {30, 30, 0}, {20, 40, 0}}, -1);
  f.run(export_ellipse);
  EXPECT_EQ(f.text, head("LINE") + dxf_lines({" 10", "30.0000", " 20", "30.0000", " 11", "28.0902", " 21", "35.8779"}) +
                        head("LINE") + dxf_lines({" 10", "23.0902", " 20", "39.5106", " 11", "20.0000", " 21", "40.0000"}));
}
