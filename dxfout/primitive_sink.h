#pragma once
// What the entity exporters draw: the few primitives a DXF file of this
// level holds (polylines, single lines, circles, arcs, aligned texts, faces
// of three or four corners, polygon meshes), in drawing units and with the
// layer, colour and line type of the entity they come from. The exporters
// decide the geometry; a sink only writes or draws what it is given. The
// DXF writer is one sink, a picture of the drawing another, so the picture
// shows exactly what the DXF file holds.

#include <array>
#include <span>
#include <string_view>

#include "dxf/geometry.h"

struct PrimitiveStyle {
  /// The drawing's layer number (0 to 255).
  int layer = 0;
  /// The drawing's colour number, which is also the DXF colour.
  int colour = 0;
  /// The drawing's line-type number: 0 to 8 name a pattern, every other
  /// number is continuous.
  int line_type = 0;
};

/// A text laid between the two ends of its baseline. Angles are radians as
/// the exporter computed them; the text is the drawing's bytes, which each
/// sink encodes as its output needs.
struct TextPrimitive {
  ChainPoint start;
  ChainPoint end;
  float height = 0.0f;
  float rotation = 0.0f;
  /// The slant of the characters from upright, positive leaning right.
  float obliquing = 0.0f;
  std::string_view text;
};

class PrimitiveSink {
 public:
  virtual ~PrimitiveSink() = default;
  /// A chain through the points in order (at least two); a closed figure
  /// repeats its first point at the end.
  virtual void polyline(const PrimitiveStyle& style, std::span<const ChainPoint> points) = 0;
  /// One straight segment (the pairs of a line with a negative line type).
  virtual void line(const PrimitiveStyle& style, ChainPoint from, ChainPoint to) = 0;
  virtual void circle(const PrimitiveStyle& style, ChainPoint centre, float radius) = 0;
  /// Counter-clockwise from the start angle to the end angle.
  virtual void arc(const PrimitiveStyle& style, ChainPoint centre, float radius, float start, float end) = 0;
  virtual void text(const PrimitiveStyle& style, const TextPrimitive& text) = 0;
  /// Corners in order; a face of three corners has its first again as the fourth.
  virtual void face(const PrimitiveStyle& style, const std::array<ChainPoint, 4>& corners) = 0;
  /// A polygon mesh: the head with its row count and the first row's
  /// vertex count, each row's vertices in turn (rows may differ in length),
  /// then the end.
  virtual void begin_mesh(const PrimitiveStyle& style, int rows, int columns) = 0;
  virtual void mesh_row(std::span<const ChainPoint> vertices) = 0;
  virtual void end_mesh() = 0;
};
