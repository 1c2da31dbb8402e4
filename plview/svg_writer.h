#pragma once
// The drawing as an SVG picture, drawn from the primitives the DXF export
// writes: one <g> per DXF layer name, pens as the stroke colours of the DXF
// palette, line types as the dash patterns of the shipped header template,
// circles and arcs as SVG circles and arcs, texts as <text> in UTF-8
// filling their baseline at its angle and with their slant, faces as their
// outlines and meshes as the lines of their rows and columns. Coordinates are DXF units (drawing units
// divided by the drawing scale) with Y negated, so Y points up as in the
// drawing; the viewBox is the drawing's extents, on a black ground as the
// CAD program shows it.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dxfout/primitive_sink.h"
#include "store/drawing_extents.h"
#include "store/drawing_store.h"
#include "plview/pen_moves.h"

class SvgWriter final : public PrimitiveSink {
 public:
  /// Layer names are taken from the store as the DXF export names them.
  explicit SvgWriter(const DrawingStore& store);

  void polyline(const PrimitiveStyle& style, std::span<const ChainPoint> points) override;
  void line(const PrimitiveStyle& style, ChainPoint from, ChainPoint to) override;
  void circle(const PrimitiveStyle& style, ChainPoint centre, float radius) override;
  void arc(const PrimitiveStyle& style, ChainPoint centre, float radius, float start, float end) override;
  void text(const PrimitiveStyle& style, const TextPrimitive& text) override;
  void face(const PrimitiveStyle& style, const std::array<ChainPoint, 4>& corners) override;
  void begin_mesh(const PrimitiveStyle& style, int rows, int columns) override;
  void mesh_row(std::span<const ChainPoint> vertices) override;
  void end_mesh() override;

  /// The layer gets its <g> even when nothing of it is drawn, as the DXF
  /// file's layer table names every layer that holds entities.
  void use_layer(int layer);

  /// The whole document: the layers in the order of their first layer
  /// number, then the pen-up moves (if any) in a group of their own, as
  /// thin dashed lines.
  void write_document(const DrawingExtents& extents, const std::vector<TravelMove>& travel,
                      const std::function<void(std::string_view)>& put) const;
  std::string document(const DrawingExtents& extents, const std::vector<TravelMove>& travel) const;

 private:
  /// The element's opening up to its geometry: stroke colour and dashes.
  std::string& open_element(const PrimitiveStyle& style, const char* name);
  void add_point(std::string& out, ChainPoint p);

  const DrawingStore& store_;
  /// The drawing's layers by DXF name: several layer numbers may give one name.
  std::array<int, DrawingStore::LAYER_SLOTS> group_of_layer_{};
  std::vector<std::string> group_names_;
  std::vector<std::string> group_bodies_;
  std::vector<bool> group_used_;
  /// The stroke colour of each pen and the dash attributes of each line
  /// type, made once.
  std::array<std::string, 256> colour_texts_;
  std::array<std::string, 9> dash_attributes_;
  /// A mesh's style and the row before, for the column lines.
  PrimitiveStyle mesh_style_;
  std::vector<ChainPoint> mesh_previous_row_;
};

/// The dash pattern of a line type in DXF units, as the header template's
/// LTYPE table defines it: dashes positive, gaps negative, 0 a dot; empty
/// for a continuous line.
std::vector<float> line_type_pattern(int line_type);

/// A drawing's text (code page 437) in UTF-8 with the characters XML
/// reserves written as references.
std::string svg_text(std::string_view drawing_text);
