#include "dxf/ellipse_approximation.h"

#include <gtest/gtest.h>

#include "tests/fixtures/test_store.h"

TEST(ApproximateEllipseArc, ChainWithoutWritingForTheImport) {
  TestStore s(StoreBinding::CONVENTIONAL);
  Entity& e = s.working;
  EllipseArc arc;
  arc.cx = 1;
  arc.cy = 2;
  arc.z = -3;
  arc.a = 0.5f;  // small: an eighth of a turn a step
  arc.start = 0.3f;
  arc.end = 0;  // not above the start: a full turn is added
  ASSERT_TRUE(approximate_ellipse_arc(arc, e));
  EXPECT_EQ(e.count, 9);  // eight steps, then the end
  EXPECT_NEAR(e.x[1], 1.4776682f, 1e-6f);
  EXPECT_NEAR(e.y[1], 2.1477601f, 1e-6f);
  EXPECT_NEAR(e.x[9], 1.5f, 1e-6f);
  EXPECT_NEAR(e.y[9], 2.0f, 1e-6f);
  EXPECT_EQ(e.z[5], -3.0f);

  arc.a = 0;
  e.count = 99;
  EXPECT_FALSE(approximate_ellipse_arc(arc, e));
  EXPECT_EQ(e.count, 99);
}
