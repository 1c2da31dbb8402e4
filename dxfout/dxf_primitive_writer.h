#pragma once
// The DXF file as a primitive sink: each primitive becomes its DXF entity,
// a polyline a POLYLINE with a VERTEX a point and a SEQEND, a line a LINE,
// circles and arcs CIRCLE and ARC, a text an aligned TEXT, a face a 3DFACE
// and a mesh a mesh POLYLINE, every one with the entity head of its style.

#include "dxfout/dxf_output.h"
#include "dxfout/primitive_sink.h"

class DxfPrimitiveWriter final : public PrimitiveSink {
 public:
  explicit DxfPrimitiveWriter(DxfOutput& out) : out_(out) {}

  /// In 3-D the polyline has the flag 8 and its vertices their Z and the flag 32.
  void polyline(const PrimitiveStyle& style, std::span<const ChainPoint> points) override;
  /// Always CONTINUOUS and without Z, also in 3-D.
  void line(const PrimitiveStyle& style, ChainPoint from, ChainPoint to) override;
  void circle(const PrimitiveStyle& style, ChainPoint centre, float radius) override;
  /// The angles in degrees.
  void arc(const PrimitiveStyle& style, ChainPoint centre, float radius, float start, float end) override;
  /// The text's bytes go out as they are, without escaping.
  void text(const PrimitiveStyle& style, const TextPrimitive& text) override;
  /// Every corner with its Z, also in 2-D.
  void face(const PrimitiveStyle& style, const std::array<ChainPoint, 4>& corners) override;
  /// Mesh vertices carry their Z and the flag 64, also in 2-D.
  void begin_mesh(const PrimitiveStyle& style, int rows, int columns) override;
  void mesh_row(std::span<const ChainPoint> vertices) override;
  void end_mesh() override;

  /// Layer name, colour and line type as every group of one polyline repeats them.
  struct PolylineStyle {
    std::string layer;
    std::string colour;
    std::string_view line_type;
    /// The four groups every VERTEX starts with, its name and the three above.
    std::string vertex_head;
  };

 private:
  DxfOutput& out_;
  PolylineStyle mesh_style_;
  std::string mesh_vertex_flag_ = dxf_int6(dxf_value::MESH_VERTEX);
};
