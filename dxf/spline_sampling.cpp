#include "dxf/spline_sampling.h"

#include <algorithm>

#include "dxf/geometry.h"

namespace {
constexpr int SAMPLES_PER_SPAN = 12;
/// Two equal points in a row are this far apart on the parameter, so every
/// span has a length.
constexpr float REPEATED_POINT_CHORD = 0.1f;
/// A batch is full one point short of the most an entity holds.
constexpr int BATCH_POINTS = Entity::MAX_POINTS - 1;

struct Knots {
  int count = 0;
  SplineArray t{}, x{}, y{}, z{};
};

void set_knot(Knots& k, int i, const Entity& e, int point) {
  k.x[i] = e.x[point];
  k.y[i] = e.y[point];
  k.z[i] = e.z[point];
}

bool same_point(const Entity& e, int a, int b) {
  return e.x[a] == e.x[b] && e.y[a] == e.y[b] && e.z[a] == e.z[b];
}
}  // namespace

void spline_second_derivatives(int n, const SplineArray& t, const SplineArray& values, SplineArray& m) {
  n = std::min(n, Entity::MAX_POINTS);
  if (n < 1) return;
  SplineArray w{}, u{};
  for (int i = 2; i <= n - 1; ++i) {
    const long double h_before = static_cast<long double>(t[i]) - t[i - 1];
    const long double h_after = static_cast<long double>(t[i + 1]) - t[i];
    const auto r = static_cast<float>(h_before / h_after);
    const auto p = static_cast<float>(2.0L + static_cast<long double>(r) * (2.0L + w[i - 1]));
    w[i] = static_cast<float>(-1.0L / p);
    const long double slope_after = (static_cast<long double>(values[i + 1]) - values[i]) / h_after;
    const long double slope_before = (static_cast<long double>(values[i]) - values[i - 1]) / h_before;
    const auto e = static_cast<float>(6.0L * (slope_after - slope_before) / h_after);
    u[i] = static_cast<float>((static_cast<long double>(e) - static_cast<long double>(r) * u[i - 1]) / p);
  }
  m[1] = 0.0f;
  m[n] = 0.0f;
  for (int i = n - 1; i >= 2; --i) {
    m[i] = static_cast<float>(static_cast<long double>(m[i + 1]) * w[i] + u[i]);
  }
}

float spline_value(int j, float s, const SplineArray& t, const SplineArray& values, const SplineArray& m) {
  const long double a = static_cast<long double>(t[j + 1]) - s;
  const long double b = static_cast<long double>(s) - t[j];
  const long double h = static_cast<long double>(t[j + 1]) - t[j];
  const long double value = (a * a / h - h) * a * m[j] / 6 + (b * b / h - h) * b * m[j + 1] / 6 +
                            (a * values[j] + b * values[j + 1]) / h;
  return static_cast<float>(value);
}

void sample_spline(Entity& e, const SplineBatch& take_batch) {
  const int n = std::min(e.count, Entity::MAX_POINTS);
  if (n < 3) return;

  Knots k;
  const bool closed = same_point(e, n, 1) && n + 2 <= Entity::MAX_POINTS;
  if (closed) {
    // Knots: the point before the closing point, points 1 .. n, point 2.
    k.count = n + 2;
    set_knot(k, 1, e, n - 1);
    for (int i = 1; i <= n; ++i) set_knot(k, i + 1, e, i);
    set_knot(k, n + 2, e, 2);
  } else {
    k.count = n;
    for (int i = 1; i <= n; ++i) set_knot(k, i, e, i);
  }
  const int knots = k.count;
  k.t[1] = 0.0f;
  for (int i = 2; i <= knots; ++i) {
    float d = vector_3d(k.x[i - 1], k.y[i - 1], k.z[i - 1], k.x[i], k.y[i], k.z[i]).length;
    if (d <= 0.0f) d = REPEATED_POINT_CHORD;
    k.t[i] = k.t[i - 1] + d;
  }
  SplineArray mx{}, my{}, mz{};
  spline_second_derivatives(knots, k.t, k.y, my);
  spline_second_derivatives(knots, k.t, k.x, mx);
  spline_second_derivatives(knots, k.t, k.z, mz);

  // A closed curve draws only the spans between its own points.
  const int first = closed ? 2 : 1;
  const int last = closed ? knots - 2 : knots - 1;
  int m = 0;
  for (int j = first; j <= last; ++j) {
    const float dt = (k.t[j + 1] - k.t[j]) / SAMPLES_PER_SPAN;
    // The quarter step keeps an accumulated rounding error from adding a
    // thirteenth sample next to the next knot.
    const float limit = k.t[j + 1] - dt / 4;
    float s = k.t[j];
    while (limit > s) {
      ++m;
      e.x[m] = spline_value(j, s, k.t, k.x, mx);
      e.y[m] = spline_value(j, s, k.t, k.y, my);
      e.z[m] = spline_value(j, s, k.t, k.z, mz);
      if (m >= BATCH_POINTS) {
        const float x = e.x[m], y = e.y[m], z = e.z[m];
        e.count = m;
        take_batch(e);
        e.x[1] = x;
        e.y[1] = y;
        e.z[1] = z;
        m = 1;
      }
      // Far from the curve's start a step can be below the precision of
      // the parameter: the span has no further samples then.
      const float next = s + dt;
      if (!(next > s)) break;
      s = next;
    }
  }
  // The curve ends on its own last point (a closed one on its first).
  const int end = closed ? knots - 1 : knots;
  ++m;
  e.x[m] = k.x[end];
  e.y[m] = k.y[end];
  e.z[m] = k.z[end];
  if (m > 1) {
    e.count = m;
    take_batch(e);
  }
}
