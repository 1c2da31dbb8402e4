#pragma once
// Elliptical arcs in the drawing plane as chains of points: the export draws
// the drawing's ellipses with them, the import the walls of a thick arc.

#include "store/drawing_store.h"

/// An elliptical arc in the drawing plane: centre (cx, cy), first semi-axis
/// a along (cos_theta, sin_theta), second semi-axis a * k across it, and the
/// parametric angles in radians from start to end.
struct EllipseArc {
  float cx = 0.0f;
  float cy = 0.0f;
  /// The Z every point of the approximation gets.
  float z = 0.0f;
  float a = 0.0f;
  float k = 1.0f;
  float cos_theta = 1.0f;
  float sin_theta = 0.0f;
  float start = 0.0f;
  float end = 0.0f;
  bool clockwise = false;
};

/// The angular step of approximate_ellipse_arc for a first semi-axis of `a`
/// drawing units.
float ellipse_step(float a);

/// Replaces the points of `e` with points along the arc: one per angular
/// step from start towards end, then the point at end. Counter-clockwise an
/// end not above the start gets a full turn added (start = end is the whole
/// ellipse); clockwise an end not below the start loses one. The step is
/// 2 pi / a below a = 190, 6 pi / a from 190 to 570 (a jump at 190), pi / 95
/// from 570, never more than pi / 4; angles and sums are single precision.
/// At most 200 points. Returns false, and leaves `e` alone, when a <= 0.
bool approximate_ellipse_arc(const EllipseArc& arc, Entity& e);
