#include "dxf/spline_sampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/fixtures/spline_points.h"
#include "tests/fixtures/test_store.h"

namespace {
using Batches = std::vector<std::vector<Point>>;

Batches sample(const std::vector<Point>& points) {
  TestStore s(StoreBinding::CONVENTIONAL);
  Entity& e = s.working;
  set_points(e, points);
  Batches batches;
  sample_spline(e, [&batches](Entity& batch) {
    batches.emplace_back();
    for (int k = 1; k <= batch.count; ++k) batches.back().push_back({batch.x[k], batch.y[k], batch.z[k]});
    batch.x[1] = batch.y[1] = 1e9f;  // a taker may use the arrays
  });
  return batches;
}

double turn_between(const Point& a, const Point& b, const Point& c) {
  const double first = std::atan2(b[1] - a[1], b[0] - a[0]);
  const double second = std::atan2(c[1] - b[1], c[0] - b[0]);
  double turn = second - first;
  while (turn > M_PI) turn -= 2 * M_PI;
  while (turn < -M_PI) turn += 2 * M_PI;
  return turn;
}
}  // namespace

TEST(SampleSpline, ClosedFourPointCurveIs37PointsEndingOnItsStart) {
  const Batches b = sample({{0, 0, 0}, {12, 0, 0}, {6, 10, 0}, {0, 0, 0}});
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(b[0].size(), 37u);
  EXPECT_EQ(b[0].front(), (Point{0, 0, 0}));
  EXPECT_EQ(b[0].back(), (Point{0, 0, 0}));
  EXPECT_EQ(b[0][12], (Point{12, 0, 0}));
  EXPECT_EQ(b[0][24], (Point{6, 10, 0}));
  // The corner before the closing point is wrapped in front of the curve and
  // point 2 after it, so the curve bends alike on both sides of its closing
  // point. (Wrapping the closing point itself would leave the first span
  // almost straight.)
  const std::vector<Point>& p = b[0];
  const double arriving = turn_between(p[34], p[35], p[36]);
  const double leaving = turn_between(p[0], p[1], p[2]);
  EXPECT_GT(arriving, 0.1);
  EXPECT_NEAR(leaving, arriving, 0.1 * arriving);
}

TEST(SampleSpline, ClosedCurveWrapsOnlyWhileTwoMorePointsFit) {
  // A long thin loop: out along Y = 0, back along Y = 12, closed at (0, 0).
  // Wrapped, the curve comes into its start from above and swings round, so
  // the first span leaves Y = 0; sampled open, the first span stays on it.
  auto loop = [](int back_points) {
    std::vector<Point> points = along_x(99, 0);
    for (int j = 0; j < back_points; ++j) points.push_back({12.0f * static_cast<float>(98 - j), 12, 0});
    points.push_back({0, 0, 0});
    return points;
  };
  auto first_span_leaves_the_line = [](const Batches& b) {
    for (int k = 0; k < 12; ++k) {
      if (std::fabs(b[0][k][1]) > 0.01f) return true;
    }
    return false;
  };
  const std::vector<Point> wraps = loop(98);
  ASSERT_EQ(wraps.size(), 198u);
  EXPECT_TRUE(first_span_leaves_the_line(sample(wraps)));
  const std::vector<Point> open = loop(99);
  ASSERT_EQ(open.size(), 199u);
  const Batches b = sample(open);
  EXPECT_FALSE(first_span_leaves_the_line(b));
  size_t total = 0;
  for (const auto& batch : b) total += batch.size();
  EXPECT_EQ(total, 198u * 12 + 1 + (b.size() - 1));  // each batch after the first repeats a point
  EXPECT_EQ(b.back().back(), (Point{0, 0, 0}));
}

TEST(SampleSpline, EveryPointOfTheEntityIsOnTheCurveAndBatchesJoin) {
  std::vector<Point> points = {{0, 0, 0}, {30, 5, 2}, {31, 40, -1}, {-7, 22, 3}, {-7, 22, 3}, {10, -9, 0}};
  for (int i = 0; i < 14; ++i) points.push_back({static_cast<float>(i * 13 % 7), static_cast<float>(i * 3), 1});
  const Batches b = sample(points);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].size(), 199u);
  EXPECT_EQ(b[1].front(), b[0].back());
  std::vector<Point> curve = b[0];
  curve.insert(curve.end(), b[1].begin() + 1, b[1].end());
  ASSERT_EQ(curve.size(), 19u * 12 + 1);
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(curve[12 * i], points[i]) << i;
  for (const Point& p : curve) EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
}

TEST(SplineSecondDerivatives, SolveTheNaturalSplineEquations) {
  SplineArray t{}, y{}, m{};
  const float knots[] = {0, 1, 3, 4, 7};
  const float values[] = {0, 2, 1, 5, 3};
  for (int i = 1; i <= 5; ++i) {
    t[i] = knots[i - 1];
    y[i] = values[i - 1];
  }
  spline_second_derivatives(5, t, y, m);
  EXPECT_EQ(m[1], 0.0f);
  EXPECT_EQ(m[5], 0.0f);
  for (int i = 2; i <= 4; ++i) {
    const double h0 = t[i] - t[i - 1], h1 = t[i + 1] - t[i];
    const double slopes = (y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0;
    EXPECT_NEAR(h0 * m[i - 1] + 2 * (h0 + h1) * m[i] + h1 * m[i + 1], 6 * slopes, 1e-5) << i;
  }
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(spline_value(j, t[j], t, y, m), y[j]) << j;
    EXPECT_NEAR(spline_value(j, t[j + 1], t, y, m), y[j + 1], 1e-6) << j;
  }
}

TEST(SplineSecondDerivatives, ThreeKnotsWorkedByHand) {
  // (0, 0), (1, 1), (2, 0) at chord lengths: h = sqrt 2, M2 = -1.5, and
  // half-way along the first span 3 h^2 / 32 + 1/2 = 0.6875.
  SplineArray t{}, y{}, m{};
  const auto h = static_cast<float>(std::sqrt(2.0));
  t[1] = 0;
  t[2] = h;
  t[3] = 2 * h;
  y[2] = 1;
  spline_second_derivatives(3, t, y, m);
  EXPECT_NEAR(m[2], -1.5f, 1e-6f);
  EXPECT_NEAR(spline_value(1, h / 2, t, y, m), 0.6875f, 1e-6f);
}

// A span far along a long curve whose step is below the precision of its
// parameter once ran without end, writing points until the drive was full.
TEST(SampleSpline, ShortSpanAfterAHugeOneEndsWithItsPoints) {
  // The second span is 3 units of the parameter at 1e10 long, its step a quarter of one.
  const Batches b = sample({{0, 0, 0}, {1e10f, 0, 0}, {1e10f, 3072, 0}});
  ASSERT_FALSE(b.empty());
  size_t points = 0;
  for (const auto& batch : b) points += batch.size();
  // 12 samples of the first span, at most 12 of the second, the last point.
  EXPECT_LE(points, 25u);
  EXPECT_EQ(b.back().back(), (Point{1e10f, 3072, 0}));
}
