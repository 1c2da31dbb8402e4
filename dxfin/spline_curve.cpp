#include "dxfin/spline_curve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
/// Degrees beyond this are taken as it (DXF programs write up to 11).
constexpr int MAX_DEGREE = 15;
constexpr int FIT_DEGREE = 3;
/// Each knot span of a curved spline starts as this many pieces; a span of
/// degree 1 is straight, one piece.
constexpr int PIECES_A_SPAN = 4;
/// A piece is halved at most this often.
constexpr int MAX_HALVINGS = 8;
/// The chord's allowed distance from the curve, as a part of the span's extent.
constexpr double FLATNESS = 1e-4;
/// Below this part of the coordinates' size no distance means anything in
/// the drawing's single precision.
constexpr double SINGLE_PRECISION = 1e-7;
/// A curve gives at most this many points; what lies beyond is not kept.
constexpr size_t MAX_CHAIN_POINTS = size_t{1} << 20;
/// More control points than any file of a sane size holds.
constexpr size_t MAX_CONTROL_POINTS = size_t{1} << 24;

bool all_finite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

/// Knots for `count` control points of `degree`: degree + 1 zeros, 1 up to
/// count - degree - 1, then degree + 1 times count - degree.
std::vector<double> clamped_uniform_knots(int count, int degree) {
  std::vector<double> knots;
  for (int i = 0; i < count + degree + 1; ++i) {
    knots.push_back(static_cast<double>(std::clamp(i - degree, 0, count - degree)));
  }
  return knots;
}

bool usable_knots(const std::vector<double>& knots, size_t count, int degree) {
  if (knots.size() != count + static_cast<size_t>(degree) + 1 || !all_finite(knots)) return false;
  if (!std::is_sorted(knots.begin(), knots.end())) return false;
  return knots[static_cast<size_t>(degree)] < knots[count];
}

/// The knot span holding u: knots[k] <= u < knots[k + 1], with
/// degree <= k < count and the span not empty.
size_t find_span(const SplineCurve& curve, double u) {
  const auto p = static_cast<size_t>(curve.degree);
  const size_t n = curve.control.size();
  auto first = curve.knots.begin() + static_cast<std::ptrdiff_t>(p);
  auto last = curve.knots.begin() + static_cast<std::ptrdiff_t>(n);
  auto k = static_cast<size_t>(std::upper_bound(first, last, u) - curve.knots.begin());
  k = std::clamp(k, p + 1, n) - 1;
  while (k > p && curve.knots[k] == curve.knots[k + 1]) --k;
  return k;
}

/// The extent (diagonal of the bounding box) of control points first to last.
double extent(const std::vector<WorldPoint>& points, size_t first, size_t last) {
  WorldPoint low = points[first], high = points[first];
  for (size_t i = first; i <= last; ++i) {
    low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y), std::min(low.z, points[i].z)};
    high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y), std::max(high.z, points[i].z)};
  }
  return length(high - low);
}

double largest_coordinate(const std::vector<WorldPoint>& points) {
  double largest = 0.0;
  for (const WorldPoint& p : points) largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  return largest;
}

struct Flattening {
  const SplineCurve& curve;
  double tolerance = 0.0;
  std::vector<WorldPoint>& chain;

  /// Adds the points after `a` up to and with `b`.
  void piece(double u0, double u1, WorldPoint a, WorldPoint b, int halvings) {
    const double middle = 0.5 * (u0 + u1);
    const WorldPoint m = spline_point(curve, middle);
    if (halvings >= MAX_HALVINGS || length(m - 0.5 * (a + b)) <= tolerance || chain.size() >= MAX_CHAIN_POINTS) {
      chain.push_back(b);
      return;
    }
    piece(u0, middle, a, m, halvings + 1);
    piece(middle, u1, m, b, halvings + 1);
  }
};

// A banded linear system: row i holds columns i - LOW to i + UP, and row
// exchanges while it is solved can move entries up to LOW more columns right.
constexpr int LOW = FIT_DEGREE;
constexpr int UP = FIT_DEGREE + LOW;
using BandRow = std::array<double, LOW + UP + 1>;

struct BandedSystem {
  std::vector<BandRow> rows;
  std::vector<WorldPoint> right;

  explicit BandedSystem(size_t size) : rows(size, BandRow{}), right(size) {}
  double& at(size_t i, size_t j) { return rows[i][j + LOW - i]; }

  /// Gaussian elimination with partial pivoting; false when it is singular.
  bool solve(std::vector<WorldPoint>& x) {
    const size_t m = rows.size();
    for (size_t k = 0; k < m; ++k) {
      size_t pivot = k;
      for (size_t r = k + 1; r < std::min(m, k + LOW + 1); ++r) {
        if (std::fabs(at(r, k)) > std::fabs(at(pivot, k))) pivot = r;
      }
      if (!(std::fabs(at(pivot, k)) > 0.0)) return false;
      const size_t last_column = std::min(m - 1, k + UP);
      if (pivot != k) {
        for (size_t j = k; j <= last_column; ++j) std::swap(at(k, j), at(pivot, j));
        std::swap(right[k], right[pivot]);
      }
      for (size_t r = k + 1; r < std::min(m, k + LOW + 1); ++r) {
        const double f = at(r, k) / at(k, k);
        if (f == 0.0) continue;
        for (size_t j = k; j <= last_column; ++j) at(r, j) -= f * at(k, j);
        right[r] = right[r] - f * right[k];
      }
    }
    x.assign(m, WorldPoint{});
    for (size_t i = m; i-- > 0;) {
      WorldPoint sum = right[i];
      for (size_t j = i + 1; j <= std::min(m - 1, i + UP); ++j) sum = sum - at(i, j) * x[j];
      x[i] = (1.0 / at(i, i)) * sum;
      if (!is_finite(x[i])) return false;
    }
    return true;
  }
};

/// The non-zero basis functions of span k at u (The NURBS Book, A2.2).
void basis_functions(const SplineCurve& curve, size_t k, double u, std::vector<double>& n) {
  const auto p = static_cast<size_t>(curve.degree);
  n.assign(p + 1, 0.0);
  std::vector<double> left(p + 1), right(p + 1);
  n[0] = 1.0;
  for (size_t j = 1; j <= p; ++j) {
    left[j] = u - curve.knots[k + 1 - j];
    right[j] = curve.knots[k + j] - u;
    double saved = 0.0;
    for (size_t r = 0; r < j; ++r) {
      const double denominator = right[r + 1] + left[j - r];
      const double temp = denominator != 0.0 ? n[r] / denominator : 0.0;
      n[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    n[j] = saved;
  }
}

/// The end tangents of the fit points estimated from five points, as
/// common CAD programs do (not yet scaled).
std::pair<WorldPoint, WorldPoint> five_point_tangents(const std::vector<WorldPoint>& p) {
  const size_t n = p.size();
  // q[k + 1] is the step into point k; two made-up steps at each end.
  std::vector<WorldPoint> q(n + 3);
  for (size_t k = 1; k < n; ++k) q[k + 1] = p[k] - p[k - 1];
  q[1] = 2.0 * q[2] - q[3];
  q[n + 1] = 2.0 * q[n] - q[n - 1];
  q[n + 2] = 2.0 * q[n + 1] - q[n];
  q[0] = 2.0 * q[1] - q[2];
  const auto tangent = [&q](size_t k) {
    const double v1 = length(cross(q[k], q[k + 1]));
    const double v2 = length(cross(q[k + 2], q[k + 3]));
    const double alpha = v1 + v2 > 0.0 ? v1 / (v1 + v2) : 0.5;
    return (1.0 - alpha) * q[k + 1] + alpha * q[k + 2];
  };
  return {tangent(0), tangent(n - 1)};
}
}  // namespace

bool make_spline_curve(int degree, std::vector<WorldPoint> control, std::vector<double> knots,
                       std::vector<double> weights, SplineCurve& curve) {
  if (control.size() < 2 || control.size() > MAX_CONTROL_POINTS) return false;
  if (!std::all_of(control.begin(), control.end(), [](WorldPoint p) { return is_finite(p); })) return false;
  const auto count = static_cast<int>(control.size());
  degree = std::clamp(degree, 1, std::min(MAX_DEGREE, count - 1));
  if (!usable_knots(knots, control.size(), degree)) knots = clamped_uniform_knots(count, degree);
  const bool positive = std::all_of(weights.begin(), weights.end(), [](double w) { return std::isfinite(w) && w > 0; });
  if (weights.size() != control.size() || !positive) weights.clear();
  curve.degree = degree;
  curve.control = std::move(control);
  curve.knots = std::move(knots);
  curve.weights = std::move(weights);
  return true;
}

bool spline_through_fit_points(std::vector<WorldPoint> fit, const WorldPoint* start_tangent,
                               const WorldPoint* end_tangent, SplineCurve& curve) {
  if (!std::all_of(fit.begin(), fit.end(), [](WorldPoint p) { return is_finite(p); })) return false;
  fit.erase(std::unique(fit.begin(), fit.end(),
                        [](WorldPoint a, WorldPoint b) { return a.x == b.x && a.y == b.y && a.z == b.z; }),
            fit.end());
  if (fit.size() < 2) return false;
  const size_t last = fit.size() - 1;  // N: the fit points are 0 to N
  std::vector<double> t(fit.size(), 0.0);
  for (size_t k = 1; k <= last; ++k) t[k] = t[k - 1] + length(fit[k] - fit[k - 1]);
  const double total = t[last];
  if (!(total > 0.0) || !std::isfinite(total)) return false;
  for (double& value : t) value /= total;
  t[last] = 1.0;

  WorldPoint start = fit[1] - fit[0];
  WorldPoint end = fit[last] - fit[last - 1];
  if (start_tangent != nullptr && end_tangent != nullptr && length(*start_tangent) > 0.0 &&
      length(*end_tangent) > 0.0) {
    start = *start_tangent;
    end = *end_tangent;
  } else if (fit.size() >= 3) {
    const auto [estimated_start, estimated_end] = five_point_tangents(fit);
    if (length(estimated_start) > 0.0) start = estimated_start;
    if (length(estimated_end) > 0.0) end = estimated_end;
  }
  start = total * unit(start);
  end = total * unit(end);

  // Knots: four zeros, the inner parameters, four ones; N + 3 control points.
  SplineCurve made;
  made.degree = FIT_DEGREE;
  made.knots.assign(FIT_DEGREE + 1, 0.0);
  made.knots.insert(made.knots.end(), t.begin() + 1, t.end() - 1);
  made.knots.insert(made.knots.end(), FIT_DEGREE + 1, 1.0);
  const size_t size = last + 3;
  made.control.assign(size, WorldPoint{});

  // Rows: the curve through fit point 0, the start derivative, the curve
  // through fit points 1 to N - 1, the end derivative, fit point N.
  BandedSystem system(size);
  std::vector<double> basis;
  const auto through = [&](size_t row, size_t k) {
    const size_t span = find_span(made, t[k]);
    basis_functions(made, span, t[k], basis);
    for (size_t i = 0; i <= FIT_DEGREE; ++i) system.at(row, span - FIT_DEGREE + i) = basis[i];
    system.right[row] = fit[k];
  };
  through(0, 0);
  system.at(1, 0) = -1.0;
  system.at(1, 1) = 1.0;
  system.right[1] = (made.knots[FIT_DEGREE + 1] / FIT_DEGREE) * start;
  for (size_t k = 1; k < last; ++k) through(k + 1, k);
  system.at(last + 1, last + 1) = -1.0;
  system.at(last + 1, last + 2) = 1.0;
  system.right[last + 1] = ((1.0 - made.knots[made.knots.size() - FIT_DEGREE - 2]) / FIT_DEGREE) * end;
  through(last + 2, last);
  if (!system.solve(made.control)) return false;
  curve = std::move(made);
  return true;
}

bool make_spline_curve(SplinePoints points, SplineCurve& curve) {
  if (points.control.size() >= 2) {
    return make_spline_curve(points.degree, std::move(points.control), std::move(points.knots),
                             std::move(points.weights), curve);
  }
  return spline_through_fit_points(std::move(points.fit), points.start_tangent ? &*points.start_tangent : nullptr,
                                   points.end_tangent ? &*points.end_tangent : nullptr, curve);
}

WorldPoint spline_point(const SplineCurve& curve, double u) {
  const auto p = static_cast<size_t>(curve.degree);
  u = std::clamp(u, curve.knots[p], curve.knots[curve.control.size()]);
  const size_t k = find_span(curve, u);
  std::vector<double> n;
  basis_functions(curve, k, u, n);
  WorldPoint sum;
  double weight_sum = 0.0;
  for (size_t i = 0; i <= p; ++i) {
    const size_t index = k - p + i;
    const double w = curve.weights.empty() ? 1.0 : curve.weights[index];
    sum = sum + (n[i] * w) * curve.control[index];
    weight_sum += n[i] * w;
  }
  return weight_sum != 0.0 ? (1.0 / weight_sum) * sum : curve.control[k];
}

std::vector<WorldPoint> flatten_spline(const SplineCurve& curve) {
  const auto p = static_cast<size_t>(curve.degree);
  const size_t n = curve.control.size();
  std::vector<WorldPoint> chain;
  const double floor = SINGLE_PRECISION * largest_coordinate(curve.control);
  chain.push_back(spline_point(curve, curve.knots[p]));
  Flattening flattening{curve, 0.0, chain};
  for (size_t k = p; k < n && chain.size() < MAX_CHAIN_POINTS; ++k) {
    const double u0 = curve.knots[k];
    const double u1 = curve.knots[k + 1];
    if (!(u1 > u0)) continue;
    flattening.tolerance = std::max(FLATNESS * extent(curve.control, k - p, k), floor);
    WorldPoint a = chain.back();
    const int pieces = curve.degree == 1 && curve.weights.empty() ? 1 : PIECES_A_SPAN;
    for (int i = 1; i <= pieces; ++i) {
      const double from = u0 + (u1 - u0) * (i - 1) / pieces;
      const double to = i == pieces ? u1 : u0 + (u1 - u0) * i / pieces;
      const WorldPoint b = spline_point(curve, to);
      flattening.piece(from, to, a, b, 0);
      a = b;
    }
  }
  return chain;
}
