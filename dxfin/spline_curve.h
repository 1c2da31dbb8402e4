#pragma once
// B-spline curves as DXF describes them (SPLINE entities and the spline
// edges of HATCH boundaries): control points with a knot vector and, for a
// rational curve, weights; or only fit points, through which CAD programs
// lay a cubic curve. Points along a curve are taken where the curve bends,
// so that the chain of them stays close to it.

#include <optional>
#include <vector>

#include "dxfin/world_points.h"

struct SplineCurve {
  int degree = 3;
  std::vector<WorldPoint> control;
  /// control.size() + degree + 1 values, never decreasing; the curve runs
  /// from knots[degree] to knots[control.size()].
  std::vector<double> knots;
  /// Empty, or one positive weight a control point.
  std::vector<double> weights;
};

/// A curve of the control points as a file gives them, made fit to
/// evaluate: the degree kept within 1 and one less than the control
/// points; knots of the wrong number, decreasing or not finite replaced by
/// the clamped uniform vector; weights of the wrong number or not positive
/// dropped. False for fewer than two control points or a point that is not
/// finite.
bool make_spline_curve(int degree, std::vector<WorldPoint> control, std::vector<double> knots,
                       std::vector<double> weights, SplineCurve& curve);

/// The cubic curve through the fit points as CAD programs lay it:
/// parameters by chord length, the natural knot vector, and the end
/// tangents given (both of them, scaled to the total chord length) or else
/// estimated from five points at each end. Repeated fit points count once.
/// Two points give a straight curve; fewer, or a system that cannot be
/// solved, none (false).
bool spline_through_fit_points(std::vector<WorldPoint> fit, const WorldPoint* start_tangent,
                               const WorldPoint* end_tangent, SplineCurve& curve);

/// A curve as a SPLINE or a hatch's spline edge gives it: by its control
/// points when it has two or more (make_spline_curve), else through its fit
/// points (spline_through_fit_points).
struct SplinePoints {
  int degree = 3;
  std::vector<WorldPoint> control;
  std::vector<double> knots;
  std::vector<double> weights;
  std::vector<WorldPoint> fit;
  std::optional<WorldPoint> start_tangent;
  std::optional<WorldPoint> end_tangent;
};
bool make_spline_curve(SplinePoints points, SplineCurve& curve);

/// The point of the curve at parameter u (kept within the curve's range).
WorldPoint spline_point(const SplineCurve& curve, double u);

/// Points along the whole curve, its start and end included: each knot span
/// in four pieces (one for a straight span, of degree 1), each piece halved until the curve at its middle lies
/// within a ten-thousandth of the span's control points' extent of its
/// chord.
std::vector<WorldPoint> flatten_spline(const SplineCurve& curve);
