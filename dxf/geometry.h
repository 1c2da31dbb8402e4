#pragma once
// Plane and space geometry that the export and the import share, in single
// precision as the files we write depend on it: vectors, direction and sweep
// angles, degree conversions, the normal of a plane through three points and
// the rotation that lays such a plane level.

/// The program's value of pi for every degree conversion and every added half
/// or full turn; it is not the exact value.
constexpr double PI_10 = 3.141592654;

/// A point in space: of a chain an exporter draws, or turned into a plane.
struct ChainPoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct Vector2 {
  float dx, dy, length;
};
struct Vector3 {
  float dx, dy, dz, length;
};
struct Normal {
  float x, y, z;
};

Vector2 vector_2d(float x1, float y1, float x2, float y2);
Vector3 vector_3d(float x1, float y1, float z1, float x2, float y2, float z2);
/// Radians in -pi/2 .. 3pi/2: (1, -1) gives -45 degrees, (-1, -1) 225.
float direction_angle(float dx, float dy);
/// The turn from one angle to the other, in 0 .. 2 PI_10.
float sweep_angle(float from, float to);
/// Unit normal of the plane through three points, pointing up (z not below
/// -0.0001); (0, 0, 0) when the points are collinear.
Normal plane_normal(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3);
/// An angle in radians as degrees, (180 a) / PI_10 in double precision.
double degrees(float radians);
/// Degrees as radians, a PI_10 / 180 in double precision rounded to single.
float radians(float degrees);

/// The rotation that turns a plane of normal n level (parallel to XY): first
/// about Y by (c1, s1), then about the new X by (c2, s2). A zero normal, as
/// plane_normal gives for three points on one line, is the identity, and so
/// is the normal (0, 0, 1) of a two-dimensional drawing.
struct PlaneFrame {
  float c1 = 0.0f;
  float s1 = 1.0f;
  float c2 = 0.0f;
  float s2 = 1.0f;
};

PlaneFrame plane_frame(Normal n);
/// Into the level plane: a point of the plane gets the Z of the plane.
ChainPoint to_plane(const PlaneFrame& frame, ChainPoint p);
/// Back: the inverse of to_plane.
ChainPoint from_plane(const PlaneFrame& frame, ChainPoint p);
