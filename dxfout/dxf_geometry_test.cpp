/*
 * Checks the geometry helpers on inputs whose results can be worked out by hand, including the
 * degenerate ones: a zero vector, equal points and collinear points. Angles are compared as text
 * with four decimals, which hides the small errors of single precision.
 */
#include "dxfout/dxf_geometry.h"

#include <gtest/gtest.h>

#include "dxfout/dxf_output.h"


namespace {
// Uses PI_10, as degrees() does, so the constant cancels on the way back and 20 degrees reads as
// "20.0000".
float radians(double degrees_value) { return static_cast<float>(degrees_value * PI_10 / 180.0); }
}  // namespace

TEST(LinetypeName, OutsideTableIsContinuous) {
  EXPECT_EQ(linetype_name(0), "CONTINUOUS");
  EXPECT_EQ(linetype_name(3), "CENTER");
  EXPECT_EQ(linetype_name(8), "DIVIDE");
  EXPECT_EQ(linetype_name(9), "CONTINUOUS");
  EXPECT_EQ(linetype_name(-1), "CONTINUOUS");
}

TEST(DirectionAngle, QuadrantsAndAxes) {
  const struct {
    float dx, dy;
    const char* degrees_text;
  } cases[] = {
      {0, 0, "0.0000"},     {0, -1, "-90.0000"}, {-1, 0, "180.0000"}, {1, -1, "-45.0000"},
      {-1, -1, "225.0000"}, {0, 2, "90.0000"},   {1, 1, "45.0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dxf_real_double(degrees(direction_angle(c.dx, c.dy))), c.degrees_text) << c.dx << ", " << c.dy;
  }
}

// From 350 to 10 the difference is -340, and one added turn gives 20; from -100 to 400 it is 500,
// and one turn less gives 140.
TEST(SweepAngle, WrapsIntoOneTurn) {
  EXPECT_EQ(dxf_real_double(degrees(sweep_angle(radians(350), radians(10)))), "20.0000");
  EXPECT_EQ(dxf_real_double(degrees(sweep_angle(radians(10), radians(350)))), "340.0000");
  EXPECT_EQ(dxf_real_double(degrees(sweep_angle(radians(-100), radians(400)))), "140.0000");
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
  const Normal flipped = plane_normal(0, 0, 0, 0, 1, 0, 1, 0, 0);  // clockwise: turned up
  EXPECT_EQ(flipped.z, 1.0f);
  EXPECT_EQ(flipped.x, 0.0f);
  // The edges (1, 0, 0) and (0, 0, 1) have the cross product (0, -1, 0), so the order of the
  // points decides the sign of y.
  const Normal wall = plane_normal(0, 0, 0, 1, 0, 0, 0, 0, 1);
  EXPECT_FLOAT_EQ(wall.y, -1.0f);  // z is 0, so no flip
  const Normal none = plane_normal(0, 0, 0, 1, 1, 1, 2, 2, 2);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
}
