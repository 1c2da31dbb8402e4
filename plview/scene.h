#pragma once
// The drawing as the terminal view draws it again at every zoom and pan:
// the primitives of the DXF export kept in memory in drawing units, each
// with its layer, colour and box, so a redraw passes over what cannot be
// seen at the cost of one box test.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dxfout/primitive_sink.h"
#include "plview/pen_moves.h"

struct SceneBox {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

enum class SceneKind : uint8_t { CHAIN, CIRCLE, ARC, TEXT };

struct SceneItem {
  SceneKind kind = SceneKind::CHAIN;
  uint8_t layer = 0;
  uint8_t colour = 0;
  /// CHAIN: the points first to first + count - 1 of the scene's points.
  /// CIRCLE and ARC: the centre at first, start and end angles in radians.
  /// TEXT: the baseline's two ends at first and first + 1, the text's
  /// index in texts.
  uint32_t first = 0;
  uint32_t count = 0;
  float radius = 0;
  float start = 0, end = 0;
  SceneBox box;
};

struct SceneText {
  std::string text;
  float height = 0;
  float rotation = 0;
  float obliquing = 0;
};

class Scene final : public PrimitiveSink {
 public:
  void polyline(const PrimitiveStyle& style, std::span<const ChainPoint> points) override;
  void line(const PrimitiveStyle& style, ChainPoint from, ChainPoint to) override;
  void circle(const PrimitiveStyle& style, ChainPoint centre, float radius) override;
  void arc(const PrimitiveStyle& style, ChainPoint centre, float radius, float start, float end) override;
  void text(const PrimitiveStyle& style, const TextPrimitive& text) override;
  void face(const PrimitiveStyle& style, const std::array<ChainPoint, 4>& corners) override;
  void begin_mesh(const PrimitiveStyle& style, int rows, int columns) override;
  void mesh_row(std::span<const ChainPoint> vertices) override;
  void end_mesh() override;

  /// The pen-up moves, kept apart as they are shown on demand.
  void set_travel(const std::vector<TravelMove>& moves);

  std::vector<SceneItem> items;
  std::vector<float> xs, ys;
  std::vector<SceneText> texts;
  std::vector<SceneItem> travel;

 private:
  void add_chain(const PrimitiveStyle& style, std::span<const ChainPoint> points, std::vector<SceneItem>& to);
  PrimitiveStyle mesh_style_;
  std::vector<ChainPoint> mesh_previous_row_;
};
