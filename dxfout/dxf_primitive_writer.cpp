/*
 * Turns each primitive into the ordered groups of one DXF entity, written through the DxfOutput.
 * Free functions prepare the repeated texts and write the shared pieces, and the methods string
 * these together. A polyline is finished in one call, but a mesh is spread over begin_mesh, the
 * mesh_row calls and end_mesh. These share mesh_style_, so they have to come in that order with no
 * other entity written between them. Coordinates, radii and text heights arrive in drawing units
 * and are divided by the drawing scale on the way out.
 */
#include "dxfout/dxf_primitive_writer.h"

#include "dxf/line_types.h"

namespace {
using PolylineStyle = DxfPrimitiveWriter::PolylineStyle;

// Four groups of two lines each. It has to match the groups joined in polyline_style, because the
// count is passed beside the text and not taken from it.
constexpr long VERTEX_HEAD_LINES = 8;

// Resolves the layer name, colour and line type once, so a polyline of many vertices does not look
// them up for each one.
PolylineStyle polyline_style(const DxfOutput& out, const PrimitiveStyle& style) {
  PolylineStyle result{dxf_layer_name(out, style.layer), dxf_int6(static_cast<int16_t>(style.colour)),
                       linetype_name(style.line_type), {}};
  // Joined from the fields filled just above, so those have to be set first.
  result.vertex_head = dxf_group_text(dxf_code::STRUCTURE, dxf_name::VERTEX) +
                       dxf_group_text(dxf_code::LAYER_NAME, result.layer) +
                       dxf_group_text(dxf_code::COLOUR, result.colour) +
                       dxf_group_text(dxf_code::LINE_TYPE_NAME, result.line_type);
  return result;
}

/// A VERTEX; with a flag (that of a 3-D polyline or a mesh) also its Z and the flag.
void write_vertex(DxfOutput& out, const PolylineStyle& style, ChainPoint p, std::string_view flag) {
  dxf_lines_and_point(out, style.vertex_head, VERTEX_HEAD_LINES, p.x, p.y);
  if (!flag.empty()) {
    dxf_group_coord_z(out, dxf_code::Z, p.z);
    dxf_group(out, dxf_code::FLAGS, flag);
  }
}

// Closes the vertex list that the ENTITIES_FOLLOW group of the POLYLINE announced; of the style
// only the layer is repeated.
void write_seqend(DxfOutput& out, const PolylineStyle& style) {
  dxf_group(out, dxf_code::STRUCTURE, dxf_name::SEQUENCE_END);
  dxf_group(out, dxf_code::LAYER_NAME, style.layer);
}

void write_head(DxfOutput& out, std::string_view name, const PrimitiveStyle& style) {
  dxf_entity_head(out, name, dxf_layer_name(out, style.layer), style.colour, style.line_type);
}

/// Point 1 of an entity (10/20) and, in 3-D, its Z (30).
void write_point(DxfOutput& out, ChainPoint p, int16_t offset = 0) {
  // The offset selects a further point of the same entity: with 1 the codes 10, 20 and 30 become
  // 11, 21 and 31.
  dxf_group_coord(out, static_cast<int16_t>(dxf_code::X + offset), p.x);
  dxf_group_coord(out, static_cast<int16_t>(dxf_code::Y + offset), p.y);
  if (out.is_3d) dxf_group_coord_z(out, static_cast<int16_t>(dxf_code::Z + offset), p.z);
}

/// Degrees rounded to single precision, as a text's angles are written.
float single_degrees(float radians) { return static_cast<float>(degrees(radians)); }
}  // namespace

void DxfPrimitiveWriter::polyline(const PrimitiveStyle& style, std::span<const ChainPoint> points) {
  const PolylineStyle written = polyline_style(out_, style);
  dxf_group(out_, dxf_code::STRUCTURE, dxf_name::POLYLINE);
  dxf_group(out_, dxf_code::LAYER_NAME, written.layer);
  dxf_group(out_, dxf_code::COLOUR, written.colour);
  dxf_group_int6(out_, dxf_code::ENTITIES_FOLLOW, dxf_value::ENTITIES_FOLLOW);
  dxf_group(out_, dxf_code::LINE_TYPE_NAME, written.line_type);
  if (out_.is_3d) dxf_group_int6(out_, dxf_code::FLAGS, dxf_value::POLYLINE_3D);
  // The empty flag of the 2-D form makes write_vertex leave out the Z too, so this one string
  // decides between the two vertex forms.
  const std::string vertex_flag = out_.is_3d ? dxf_int6(dxf_value::VERTEX_3D) : std::string();
  for (const ChainPoint& p : points) write_vertex(out_, written, p, vertex_flag);
  write_seqend(out_, written);
}

void DxfPrimitiveWriter::line(const PrimitiveStyle& style, ChainPoint from, ChainPoint to) {
  // The 0 takes the place of style.line_type. The end points below do not go through write_point,
  // since that would add Z groups in 3-D.
  dxf_entity_head(out_, dxf_name::LINE, dxf_layer_name(out_, style.layer), style.colour, 0);
  dxf_group_coord(out_, dxf_code::X, from.x);
  dxf_group_coord(out_, dxf_code::Y, from.y);
  dxf_group_coord(out_, dxf_code::X + 1, to.x);
  dxf_group_coord(out_, dxf_code::Y + 1, to.y);
}

void DxfPrimitiveWriter::circle(const PrimitiveStyle& style, ChainPoint centre, float radius) {
  write_head(out_, dxf_name::CIRCLE, style);
  write_point(out_, centre);
  // Written as a coordinate so that the radius is divided by the same scale as the centre.
  dxf_group_coord(out_, dxf_code::RADIUS, radius);
}

void DxfPrimitiveWriter::arc(const PrimitiveStyle& style, ChainPoint centre, float radius, float start, float end) {
  write_head(out_, dxf_name::ARC, style);
  write_point(out_, centre);
  dxf_group_coord(out_, dxf_code::RADIUS, radius);
  // Angles are not lengths and stay unscaled. They are written from the double value, unlike a
  // text's angles: a start of 1.5707964 radians gives about 90.0000025 degrees and is written as
  // "90.0000".
  dxf_group(out_, dxf_code::START_ANGLE, dxf_real_double(degrees(start)));
  dxf_group(out_, dxf_code::END_ANGLE, dxf_real_double(degrees(end)));
}

void DxfPrimitiveWriter::text(const PrimitiveStyle& style, const TextPrimitive& text) {
  write_head(out_, dxf_name::TEXT, style);
  write_point(out_, text.start);
  dxf_group_coord(out_, dxf_code::TEXT_HEIGHT, text.height);
  dxf_group_real(out_, dxf_code::ROTATION, single_degrees(text.rotation));
  dxf_group_real(out_, dxf_code::OBLIQUE_ANGLE, single_degrees(text.obliquing));
  dxf_group_drawing_text(out_, dxf_code::PRIMARY_TEXT, text.text);
  // An aligned text runs between two points, so this group goes with a second point: the offset 1
  // below puts the end in 11/21, and in 3-D also 31.
  dxf_group_int6(out_, dxf_code::JUSTIFICATION, dxf_value::JUSTIFY_ALIGNED);
  write_point(out_, text.end, 1);
}

void DxfPrimitiveWriter::face(const PrimitiveStyle& style, const std::array<ChainPoint, 4>& corners) {
  write_head(out_, dxf_name::FACE_3D, style);
  // The corner number is added to the codes, so corner 2 goes to 12, 22 and 32. The Z is written
  // here directly because write_point would drop it in 2-D.
  for (int16_t corner = 0; corner < 4; ++corner) {
    const ChainPoint& p = corners[static_cast<size_t>(corner)];
    dxf_group_coord(out_, static_cast<int16_t>(dxf_code::X + corner), p.x);
    dxf_group_coord(out_, static_cast<int16_t>(dxf_code::Y + corner), p.y);
    dxf_group_coord_z(out_, static_cast<int16_t>(dxf_code::Z + corner), p.z);
  }
}

void DxfPrimitiveWriter::begin_mesh(const PrimitiveStyle& style, int rows, int columns) {
  // Kept in the member because the rows and the SEQEND are written by later calls; another
  // begin_mesh replaces it.
  mesh_style_ = polyline_style(out_, style);
  dxf_group(out_, dxf_code::STRUCTURE, dxf_name::POLYLINE);
  dxf_group(out_, dxf_code::LAYER_NAME, mesh_style_.layer);
  dxf_group(out_, dxf_code::COLOUR, mesh_style_.colour);
  dxf_group(out_, dxf_code::LINE_TYPE_NAME, mesh_style_.line_type);
  dxf_group_int6(out_, dxf_code::ENTITIES_FOLLOW, dxf_value::ENTITIES_FOLLOW);
  dxf_group_int6(out_, dxf_code::FLAGS, dxf_value::POLYGON_MESH);
  // The size is announced before any vertex is written and is not compared with what follows: for
  // 3 rows of 5 columns the caller has to hand over 15 vertices in all.
  dxf_group_int6(out_, dxf_code::MESH_ROWS, static_cast<int16_t>(rows));
  dxf_group_int6(out_, dxf_code::MESH_COLUMNS, static_cast<int16_t>(columns));
}

// The mesh flag is never empty, so write_vertex adds Z and flag whatever out_.is_3d says.
void DxfPrimitiveWriter::mesh_row(std::span<const ChainPoint> vertices) {
  for (const ChainPoint& p : vertices) write_vertex(out_, mesh_style_, p, mesh_vertex_flag_);
}

void DxfPrimitiveWriter::end_mesh() { write_seqend(out_, mesh_style_); }
