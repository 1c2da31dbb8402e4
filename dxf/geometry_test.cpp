/*
 * Checks the shared geometry at its edges: the axes and quadrants of a direction, sweeps across a
 * full turn, zero lengths, collinear points and the rotation of planes. Angles are compared as
 * text with four decimals, which hides the last-digit noise of single precision.
 */
#include "dxf/geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "format/number_forms.h"

namespace {
/// The angle in degrees as the export writes it.
std::string in_degrees(float radians) { return fixed_text(degrees(radians), 4, DOUBLE_DIGITS); }
}  // namespace

TEST(DirectionAngle, QuadrantsAndAxes) {
  const struct {
    float dx, dy;
    const char* degrees_text;
  } cases[] = {
      {0, 0, "0.0000"},     {0, -1, "-90.0000"}, {-1, 0, "180.0000"}, {1, -1, "-45.0000"},
      {-1, -1, "225.0000"}, {0, 2, "90.0000"},   {1, 1, "45.0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(in_degrees(direction_angle(c.dx, c.dy)), c.degrees_text) << c.dx << ", " << c.dy;
  }
}

TEST(SweepAngle, WrapsIntoOneTurn) {
  // 10 - 350 is -340, and one added turn makes it 20.
  EXPECT_EQ(in_degrees(sweep_angle(radians(350), radians(10))), "20.0000");
  EXPECT_EQ(in_degrees(sweep_angle(radians(10), radians(350))), "340.0000");
  // The difference of 500 degrees exceeds a turn and loses 360.
  EXPECT_EQ(in_degrees(sweep_angle(radians(-100), radians(400))), "140.0000");
}

TEST(Vectors, LengthsAndZeroLength) {
  const Vector2 flat = vector_2d(1, 1, 4, 5);
  EXPECT_FLOAT_EQ(flat.length, 5.0f);
  EXPECT_EQ(vector_2d(2, 2, 2, 2).length, 0.0f);
  const Vector3 space = vector_3d(0, 0, 0, 2, 3, 6);
  EXPECT_FLOAT_EQ(space.length, 7.0f);
  EXPECT_EQ(space.dz, 6.0f);
}

TEST(PlaneNormal, UnitUpwardOrZero) {
  const Normal up = plane_normal(0, 0, 0, 1, 0, 0, 0, 1, 0);
  EXPECT_EQ(up.z, 1.0f);
  // The cross product is (0, 0, -1) before the flip.
  const Normal flipped = plane_normal(0, 0, 0, 0, 1, 0, 1, 0, 0);  // clockwise: turned up
  EXPECT_EQ(flipped.z, 1.0f);
  // The flip turns this 0 into -0, which still compares equal.
  EXPECT_EQ(flipped.x, 0.0f);
  const Normal wall = plane_normal(0, 0, 0, 1, 0, 0, 0, 0, 1);
  EXPECT_FLOAT_EQ(wall.y, -1.0f);  // z is 0, so no flip
  const Normal none = plane_normal(0, 0, 0, 1, 1, 1, 2, 2, 2);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
}

TEST(PlaneFrame, LevelsThePlaneAndTurnsBack) {
  const PlaneFrame identity = plane_frame({0, 0, 0});
  const PlaneFrame level = plane_frame({0, 0, 1});
  // Both frames consist of exact zeros and ones, so the points can be compared without a
  // tolerance.
  for (const PlaneFrame& frame : {identity, level}) {
    const ChainPoint p = to_plane(frame, {1, 2, 3});
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
  }
  // In order: a turn about Y alone, one about X alone, both together, and the normal along Y,
  // where h is 0.
  const Normal normals[] = {{0.6f, 0.0f, 0.8f}, {0.0f, -0.6f, 0.8f}, {0.48f, 0.6f, 0.64f}, {0.0f, 1.0f, 0.0f}};
  for (const Normal& n : normals) {
    const PlaneFrame frame = plane_frame(n);
    // Levelling the plane must carry its own unit normal onto the Z axis.
    const ChainPoint up = to_plane(frame, {n.x, n.y, n.z});
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 0.0f, 1e-6f);
    EXPECT_NEAR(up.z, 1.0f, 1e-6f);
    // A point off the plane must survive the round trip as well; the tolerance is wider because
    // the coordinates are larger.
    const ChainPoint back = from_plane(frame, to_plane(frame, {3, -4, 5}));
    EXPECT_NEAR(back.x, 3.0f, 1e-5f);
    EXPECT_NEAR(back.y, -4.0f, 1e-5f);
    EXPECT_NEAR(back.z, 5.0f, 1e-5f);
  }
}
