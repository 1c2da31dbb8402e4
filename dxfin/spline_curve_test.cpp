#include "dxfin/spline_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
void expect_near(WorldPoint got, WorldPoint want, double tolerance = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

/// A quarter of the unit circle as the rational quadratic curve that draws it exactly.
SplineCurve quarter_circle() {
  SplineCurve curve;
  EXPECT_TRUE(make_spline_curve(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1},
                                {1, std::sqrt(0.5), 1}, curve));
  return curve;
}
}  // namespace

TEST(SplineCurve, WhatAFileGivesIsMadeFitToEvaluate) {
  SplineCurve curve;
  // Knots of the wrong number and a weight short: the clamped uniform vector, no weights.
  ASSERT_TRUE(make_spline_curve(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {0, 1, 2}, {1, 2}, curve));
  EXPECT_EQ(curve.knots, (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 2, 2}));
  EXPECT_TRUE(curve.weights.empty());
  // Decreasing knots are replaced; a degree beyond the points is lowered.
  ASSERT_TRUE(make_spline_curve(5, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 0, 0, 1, 0, 1}, {}, curve));
  EXPECT_EQ(curve.degree, 2);
  EXPECT_EQ(curve.knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
  // A degree of 0 is taken as 1: the control polygon itself.
  ASSERT_TRUE(make_spline_curve(0, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {}, {}, curve));
  expect_near(spline_point(curve, 0.5), {1, 0, 0});
  expect_near(spline_point(curve, 1.5), {2, 1, 0});
  EXPECT_FALSE(make_spline_curve(3, {{0, 0, 0}}, {}, {}, curve));
  EXPECT_FALSE(make_spline_curve(3, {{0, 0, 0}, {NAN, 0, 0}}, {}, {}, curve));
}

TEST(SplineCurve, ARationalCurveFollowsItsWeights) {
  const SplineCurve curve = quarter_circle();
  expect_near(spline_point(curve, 0), {1, 0, 0});
  expect_near(spline_point(curve, 1), {0, 1, 0});
  const std::vector<WorldPoint> chain = flatten_spline(curve);
  ASSERT_GT(chain.size(), 8u);
  for (const WorldPoint& p : chain) EXPECT_NEAR(length(p), 1.0, 1e-12);
  // Every chord stays within the flatness of the span's extent (sqrt 2 here) of the arc.
  for (size_t i = 1; i < chain.size(); ++i) EXPECT_LT(1.0 - length(0.5 * (chain[i - 1] + chain[i])), 1.5e-4);
  expect_near(chain.front(), {1, 0, 0});
  expect_near(chain.back(), {0, 1, 0});
}

TEST(SplineCurve, ACurveThroughFitPointsPassesThroughEachAndLeavesAlongItsTangents) {
  const std::vector<WorldPoint> fit = {{0, 0, 0}, {10, 8, 0}, {20, -3, 0}, {20, -3, 0}, {35, 5, 2}, {40, 20, 0}};
  const WorldPoint start{1, 0, 0}, end{0, 1, 0};
  for (const bool with_tangents : {false, true}) {
    SplineCurve curve;
    ASSERT_TRUE(spline_through_fit_points(fit, with_tangents ? &start : nullptr, with_tangents ? &end : nullptr, curve));
    EXPECT_EQ(curve.control.size(), 7u) << "five distinct points and two for the tangents";
    // The parameter of a fit point is its share of the chord length.
    double travelled = 0.0;
    const double total = std::sqrt(164.0) + std::sqrt(221.0) + std::sqrt(293.0) + std::sqrt(254.0);
    for (size_t k = 0; k < fit.size(); ++k) {
      if (k > 0) travelled += length(fit[k] - fit[k - 1]);
      expect_near(spline_point(curve, travelled / total), fit[k], 1e-9);
    }
    if (with_tangents) {
      const WorldPoint leaving = spline_point(curve, 1e-6) - fit.front();
      EXPECT_NEAR(leaving.y / leaving.x, 0.0, 1e-4);
      const WorldPoint arriving = fit.back() - spline_point(curve, 1 - 1e-6);
      EXPECT_NEAR(arriving.x / arriving.y, 0.0, 1e-4);
    }
  }
  SplineCurve straight;
  ASSERT_TRUE(spline_through_fit_points({{0, 0, 0}, {3, 4, 0}}, nullptr, nullptr, straight));
  expect_near(spline_point(straight, 0.5), {1.5, 2, 0});
  EXPECT_FALSE(spline_through_fit_points({{1, 1, 1}, {1, 1, 1}}, nullptr, nullptr, straight));
}
