/*
 * Checks the axes through the points they produce, then the flags that classify a system, and last
 * the conversion of an entity's stored points with their opposite Z. Both branches of the axis
 * rule are covered, as are extrusions that are not of unit length.
 */
#include "dxf/ocs.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Ocs, ArbitraryAxisRuleAgainstEzdxf) {
  // Expected world points as ezdxf.math.OCS(extrusion).to_wcs(point) gives them.
  const struct {
    float ex, ey, ez;
    ChainPoint point, world;
  } cases[] = {
      {0, 0, -1, {10, 5, 0}, {-10, 5, 0}},                      // a mirrored arc's plane
      {1, 1, 1, {1, 2, 3}, {0.208447f, 1.622661f, 3.365044f}},  // X from world Z
      {1, 0, 0, {1, 2, 3}, {3, 1, 2}},
      {0.01f, 0, 1, {1, 2, 3}, {1.029949f, 2, 2.989851f}},      // within 1/64 of Z: X from world Y
      {0, -1, 0, {2, 3, 4}, {2, -4, 3}},
  };
  // The tolerance leaves room for axes and results rounded to single precision. By hand, (1, 0, 0)
  // gives X = (0, 1, 0) and Y = (0, 0, 1), so (1, 2, 3) lands on (3, 1, 2).
  for (const auto& c : cases) {
    const ChainPoint world = ocs_to_world(ocs_for_extrusion(c.ex, c.ey, c.ez), c.point);
    EXPECT_NEAR(world.x, c.world.x, 1e-5) << c.ex << " " << c.ey << " " << c.ez;
    EXPECT_NEAR(world.y, c.world.y, 1e-5) << c.ex << " " << c.ey << " " << c.ez;
    EXPECT_NEAR(world.z, c.world.z, 1e-5) << c.ex << " " << c.ey << " " << c.ez;
  }
}

TEST(Ocs, WorldAndLevelSystems) {
  const struct {
    float ex, ey, ez;
    bool world, level, upside_down;
  } cases[] = {
      {0, 0, 1, true, true, false},   {0, 0, 5, true, true, false},    {0, 0, 0, true, true, false},
      {0, 0, -2, false, true, true},  {0, 0.001f, 1, false, false, false},
  };
  // Length must not matter, so (0, 0, 5) is the world system, and a zero direction falls back to
  // it. The slight tilt of 0.001 must clear both the world and the level flag.
  for (const auto& c : cases) {
    const Ocs ocs = ocs_for_extrusion(c.ex, c.ey, c.ez);
    EXPECT_EQ(ocs.is_world, c.world) << c.ex << " " << c.ey << " " << c.ez;
    EXPECT_EQ(ocs.is_level, c.level) << c.ex << " " << c.ey << " " << c.ez;
    EXPECT_EQ(ocs.is_upside_down, c.upside_down) << c.ex << " " << c.ey << " " << c.ez;
  }
}

TEST(Ocs, DrawingPointsKeepTheirZTheDrawingsWay) {
  Entity e;
  e.x[1] = 10.0f;
  e.y[1] = 5.0f;
  e.z[1] = -2.0f;  // DXF Z 2
  // A negative zero shows whether the early return was taken: adding a positive zero product to it
  // would lose the sign.
  e.x[2] = -0.0f;
  ocs_to_drawing(ocs_for_extrusion(0, 0, 1), e, 1, 2);
  EXPECT_EQ(e.x[1], 10.0f);
  EXPECT_TRUE(std::signbit(e.x[2])) << "the world system leaves every bit as it was";
  // Only point 1 is turned. Its stored Z of -2 goes in as 2, comes out as -2 and is stored as 2.
  ocs_to_drawing(ocs_for_extrusion(0, 0, -1), e, 1, 1);
  EXPECT_EQ(e.x[1], -10.0f);
  EXPECT_EQ(e.y[1], 5.0f);
  EXPECT_EQ(e.z[1], 2.0f) << "DXF Z -2 after the turn";
}
