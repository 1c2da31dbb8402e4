#pragma once
// Smooth curves through points: an interpolating cubic spline in space,
// parameterised by the chord lengths between the points, sampled as points
// along it. A curve whose last point equals its first is closed: one point is
// wrapped around each end (the point before the closing one goes in front,
// point 2 after the end) so the curve runs smoothly through its closing
// point. The export draws the drawing's curves with it, the import the walls
// along a bulged polyline.

#include <array>
#include <functional>

#include "store/drawing_store.h"

/// Knots and per-knot values, indexed from 1 as the entity's points are.
using SplineArray = std::array<float, Entity::MAX_POINTS + 1>;

/// Second derivatives m[1..n] of the natural cubic spline (m[1] = m[n] = 0)
/// through values[1..n] at the increasing knots t[1..n], n <= 200; the
/// tridiagonal system is solved by forward elimination and back
/// substitution, every intermediate stored in single precision.
void spline_second_derivatives(int n, const SplineArray& t, const SplineArray& values, SplineArray& m);

/// The spline at parameter s on span j (t[j] .. t[j + 1]), evaluated in
/// extended precision and rounded to single.
float spline_value(int span, float s, const SplineArray& t, const SplineArray& values, const SplineArray& m);

/// Receives the entity at hand holding one batch of sampled points (1 .. count).
/// It may use the point arrays; the sampler keeps what it needs elsewhere.
using SplineBatch = std::function<void(Entity&)>;

/// Samples the curve in `e` and hands the points over in batches: 12 points
/// a span from each knot on, then the curve's own last point. A batch is
/// handed over whenever 199 points are held, and the next one starts on the
/// last point of the batch before. Fewer than 3 points give no batch. A
/// closed curve of 199 or 200 points is sampled as open (no room to wrap).
void sample_spline(Entity& e, const SplineBatch& take_batch);
