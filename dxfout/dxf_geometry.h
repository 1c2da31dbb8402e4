#pragma once
// Plane and space geometry shared by the entity exporters, in single
// precision as the files we write depend on it.

#include <array>
#include <string_view>

/// The program's value of pi for every degree conversion and every added half
/// or full turn; it is not the exact value.
constexpr double PI_10 = 3.141592654;

/// Names of the drawing line types 0 to 8.
constexpr std::array<std::string_view, 9> LINE_TYPE_NAMES = {
    "CONTINUOUS", "DASHED", "HIDDEN", "CENTER", "PHANTOM", "DOT", "DASHDOT", "BORDER", "DIVIDE"};

/// Entry n of LINE_TYPE_NAMES; every other number is CONTINUOUS.
std::string_view linetype_name(int line_type);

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
