#include "plview/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "dxf/colours.h"
#include "dxfout/dxf_output.h"
#include "plview/drawing_text.h"
#include "plview/text_widths.h"

namespace {
/// Texts are drawn in the face whose widths text_widths.cpp holds.
constexpr const char* TEXT_FONT = "DejaVu Sans, Verdana, sans-serif";
/// A slant beyond this would throw the characters off to infinity.
constexpr double STEEPEST_SLANT = 85.0 * PI_10 / 180.0;
/// Lines this fraction of the picture's larger side wide: a pixel at the
/// size a screen shows the whole drawing.
constexpr double STROKE_OF_SIDE = 1.0 / 1000.0;
constexpr int WHITE = 7;
/// The pen-up moves, dim and dashed, so the entities stay in front.
constexpr const char* TRAVEL_COLOUR = "#808080";

void append_number(std::string& out, double value) {
  char digits[32];
  // Six significant digits: a hundredth of a pixel on any screen, and no
  // float noise (0.1 stays 0.1).
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  if (error != std::errc()) {
    out += '0';
    return;
  }
  if (digits[0] == '-' && std::all_of(digits + 1, end, [](char c) { return c == '0' || c == '.'; })) {
    out += '0';
    return;
  }
  out.append(digits, end);
}

/// ` name="value"`.
void append_attribute(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value);
  out += '"';
}

/// The ends of a line element, in DXF units with Y negated.
void append_line_ends(std::string& out, const DrawingSettings& s, ChainPoint from, ChainPoint to) {
  append_attribute(out, "x1", dxf_scaled(s, from.x));
  append_attribute(out, "y1", -dxf_scaled(s, from.y));
  append_attribute(out, "x2", dxf_scaled(s, to.x));
  append_attribute(out, "y2", -dxf_scaled(s, to.y));
}

std::string number_text(double value) {
  std::string text;
  append_number(text, value);
  return text;
}

std::string colour_text(int colour) {
  const int number = colour >= 1 && colour <= LAST_PALETTE_COLOUR ? colour : WHITE;
  const Rgb rgb = dxf_palette_rgb(number);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text = "#";
  for (const uint8_t part : {rgb.r, rgb.g, rgb.b}) {
    text += HEX[part >> 4];
    text += HEX[part & 15];
  }
  return text;
}

/// Letters, digits, '_', '-' and '.' as an XML name has them, anything
/// else '_', and a '_' in front of a name that cannot start with its first.
std::string xml_id(const std::string& name) {
  std::string id;
  for (const char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool other = (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    id += letter || other ? c : '_';
  }
  if (id.empty() || !((id[0] >= 'A' && id[0] <= 'Z') || (id[0] >= 'a' && id[0] <= 'z') || id[0] == '_')) {
    id.insert(0, "_");
  }
  return id;
}

/// An arc's angle in degrees as the DXF file holds it: four decimals.
double written_degrees(float radians) { return std::round(degrees(radians) * 1e4) / 1e4; }

/// The span of an arc counter-clockwise from start to end, in degrees, as
/// DXF readers take the two written angles: equal angles draw nothing,
/// angles a whole number of turns apart the whole circle.
double arc_span(double start, double end) {
  if (start == end) return 0.0;
  double span = std::fmod(end - start, 360.0);
  if (span <= 0.0) span += 360.0;
  return span;
}
}  // namespace

std::vector<float> line_type_pattern(int line_type) {
  switch (line_type) {
    case 1: return {0.5f, -0.25f};                                     // DASHED
    case 2: return {0.25f, -0.125f};                                   // HIDDEN
    case 3: return {1.25f, -0.25f, 0.25f, -0.25f};                     // CENTER
    case 4: return {1.25f, -0.25f, 0.25f, -0.25f, 0.25f, -0.25f};      // PHANTOM
    case 5: return {0.0f, -0.25f};                                     // DOT
    case 6: return {0.5f, -0.25f, 0.0f, -0.25f};                       // DASHDOT
    case 7: return {0.5f, -0.25f, 0.5f, -0.25f, 0.0f, -0.25f};         // BORDER
    case 8: return {0.5f, -0.25f, 0.0f, -0.25f, 0.0f, -0.25f};         // DIVIDE
    default: return {};
  }
}

std::string svg_text(std::string_view drawing_text) {
  const std::string utf8 = drawing_text_utf8(drawing_text);
  std::string text;
  text.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&': text += "&amp;"; break;
      case '<': text += "&lt;"; break;
      case '>': text += "&gt;"; break;
      case '"': text += "&quot;"; break;
      default: text += c; break;
    }
  }
  return text;
}

SvgWriter::SvgWriter(const DrawingStore& store) : store_(store) {
  group_of_layer_.fill(-1);
  for (int layer = 0; layer < DrawingStore::LAYER_SLOTS; ++layer) {
    const std::string name = dxf_layer_name(store, layer);
    const auto found = std::find(group_names_.begin(), group_names_.end(), name);
    group_of_layer_[static_cast<size_t>(layer)] = static_cast<int>(found - group_names_.begin());
    if (found == group_names_.end()) group_names_.push_back(name);
  }
  group_bodies_.resize(group_names_.size());
  group_used_.assign(group_names_.size(), false);
  for (int colour = 0; colour <= LAST_PALETTE_COLOUR; ++colour) colour_texts_[static_cast<size_t>(colour)] = colour_text(colour);
  for (size_t line_type = 0; line_type < dash_attributes_.size(); ++line_type) {
    const std::vector<float> pattern = line_type_pattern(static_cast<int>(line_type));
    if (pattern.empty()) continue;
    std::string& attribute = dash_attributes_[line_type];
    attribute = " stroke-dasharray=\"";
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (i > 0) attribute += ' ';
      append_number(attribute, std::fabs(pattern[i]));
    }
    attribute += '"';
    // A dot is a dash of no length, which only a round end shows.
    if (std::find(pattern.begin(), pattern.end(), 0.0f) != pattern.end()) attribute += " stroke-linecap=\"round\"";
  }
}

void SvgWriter::use_layer(int layer) {
  if (layer < 0 || layer >= DrawingStore::LAYER_SLOTS) return;
  group_used_[static_cast<size_t>(group_of_layer_[static_cast<size_t>(layer)])] = true;
}

std::string& SvgWriter::open_element(const PrimitiveStyle& style, const char* name) {
  const int layer = std::clamp(style.layer, 0, DrawingStore::LAYER_SLOTS - 1);
  use_layer(layer);
  std::string& out = group_bodies_[static_cast<size_t>(group_of_layer_[static_cast<size_t>(layer)])];
  out += '<';
  out += name;
  const auto colour = static_cast<size_t>(std::clamp(style.colour, 0, LAST_PALETTE_COLOUR));
  if (std::string_view(name) == "text") {
    // Texts are filled, not stroked; their blanks count (a leading one keeps
    // room for a drawn symbol).
    out += " fill=\"";
    out += colour_texts_[colour];
    out += "\" stroke=\"none\" style=\"white-space:pre\"";
    return out;
  }
  out += " stroke=\"";
  out += colour_texts_[colour];
  out += '"';
  if (style.line_type >= 0 && style.line_type < static_cast<int>(dash_attributes_.size())) {
    out += dash_attributes_[static_cast<size_t>(style.line_type)];
  }
  return out;
}

void SvgWriter::add_point(std::string& out, ChainPoint p) {
  append_number(out, dxf_scaled(store_.settings, p.x));
  out += ',';
  append_number(out, -dxf_scaled(store_.settings, p.y));
}

void SvgWriter::polyline(const PrimitiveStyle& style, std::span<const ChainPoint> points) {
  std::string& out = open_element(style, "polyline");
  out += " points=\"";
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ' ';
    add_point(out, points[i]);
  }
  out += "\"/>\n";
}

void SvgWriter::line(const PrimitiveStyle& style, ChainPoint from, ChainPoint to) {
  std::string& out = open_element(style, "line");
  append_line_ends(out, store_.settings, from, to);
  out += "/>\n";
}

void SvgWriter::circle(const PrimitiveStyle& style, ChainPoint centre, float radius) {
  std::string& out = open_element(style, "circle");
  const DrawingSettings& s = store_.settings;
  append_attribute(out, "cx", dxf_scaled(s, centre.x));
  append_attribute(out, "cy", -dxf_scaled(s, centre.y));
  append_attribute(out, "r", std::fabs(dxf_scaled(s, radius)));
  out += "/>\n";
}

void SvgWriter::arc(const PrimitiveStyle& style, ChainPoint centre, float radius, float start, float end) {
  const double start_degrees = written_degrees(start);
  const double span = arc_span(start_degrees, written_degrees(end));
  if (span <= 0.0) {
    use_layer(style.layer);
    return;
  }
  const DrawingSettings& s = store_.settings;
  const double r = std::fabs(dxf_scaled(s, radius));
  const double cx = dxf_scaled(s, centre.x);
  const double cy = dxf_scaled(s, centre.y);
  constexpr double RADIANS_PER_DEGREE = 3.14159265358979323846 / 180;
  auto point_at = [&](double angle_degrees, std::string& out) {
    append_number(out, cx + r * std::cos(angle_degrees * RADIANS_PER_DEGREE));
    out += ' ';
    append_number(out, -(cy + r * std::sin(angle_degrees * RADIANS_PER_DEGREE)));
  };
  std::string& out = open_element(style, "path");
  out += " d=\"M";
  point_at(start_degrees, out);
  // A whole turn goes as two halves: an SVG arc cannot end where it starts.
  const int pieces = span >= 360.0 ? 2 : 1;
  for (int piece = 1; piece <= pieces; ++piece) {
    out += " A";
    append_number(out, r);
    out += ' ';
    append_number(out, r);
    // Counter-clockwise with Y up is the negative direction of SVG's Y down.
    out += span / pieces > 180.0 ? " 0 1 0 " : " 0 0 0 ";
    point_at(start_degrees + span * piece / pieces, out);
  }
  out += "\"/>\n";
}

void SvgWriter::text(const PrimitiveStyle& style, const TextPrimitive& text) {
  const DrawingSettings& s = store_.settings;
  const double x1 = dxf_scaled(s, text.start.x), y1 = dxf_scaled(s, text.start.y);
  const double x2 = dxf_scaled(s, text.end.x), y2 = dxf_scaled(s, text.end.y);
  const double length = std::hypot(x2 - x1, y2 - y1);
  const double ink = text_ink_width_em(text.text);
  if (!(length > 0.0) || !std::isfinite(length) || !(ink > 0.0)) {
    use_layer(style.layer);
    return;
  }
  // An aligned text fills its baseline with its ink, the characters in
  // their own proportions: the size follows from the length. (The DXF
  // file's height is the drawing's; DXF readers size such a text so.)
  const double size = length / ink;
  double advance = 0;
  for (const char c : text.text) advance += text_width_of(static_cast<unsigned char>(c)).advance;
  const double a = text.rotation;
  const double slant = std::clamp(std::remainder(static_cast<double>(text.obliquing), 2 * PI_10), -STEEPEST_SLANT,
                                  STEEPEST_SLANT);
  const double t = std::tan(slant);
  // Text space (x along the baseline, y down) into the picture's, whose Y
  // is the drawing's negated: the baseline runs at the angle, the up
  // direction leans by the slant.
  const double ca = std::cos(a), sa = std::sin(a);
  std::string& out = open_element(style, "text");
  out += " font-size=\"";
  append_number(out, size);
  // The length pins the layout where another face stands in for this one.
  out += "\" textLength=\"";
  append_number(out, advance * size);
  out += "\" lengthAdjust=\"spacingAndGlyphs\" transform=\"matrix(";
  const double matrix[] = {ca, -sa, sa - t * ca, ca + t * sa, x1, -y1};
  for (size_t i = 0; i < std::size(matrix); ++i) {
    if (i > 0) out += ' ';
    append_number(out, matrix[i]);
  }
  out += ")\">";
  out += svg_text(text.text);
  out += "</text>\n";
}

void SvgWriter::face(const PrimitiveStyle& style, const std::array<ChainPoint, 4>& corners) {
  std::string& out = open_element(style, "polygon");
  out += " points=\"";
  for (size_t i = 0; i < corners.size(); ++i) {
    if (i > 0) out += ' ';
    add_point(out, corners[i]);
  }
  out += "\"/>\n";
}

void SvgWriter::begin_mesh(const PrimitiveStyle& style, int, int) {
  mesh_style_ = style;
  mesh_previous_row_.clear();
  use_layer(style.layer);
}

void SvgWriter::mesh_row(std::span<const ChainPoint> vertices) {
  // The row's own line, then the lines to the row before: the edges of the
  // mesh's quadrilaterals.
  if (vertices.size() >= 2) polyline(mesh_style_, vertices);
  const size_t columns = std::min(vertices.size(), mesh_previous_row_.size());
  for (size_t k = 0; k < columns; ++k) line(mesh_style_, mesh_previous_row_[k], vertices[k]);
  mesh_previous_row_.assign(vertices.begin(), vertices.end());
}

void SvgWriter::end_mesh() { mesh_previous_row_.clear(); }

void SvgWriter::write_document(const DrawingExtents& extents, const std::vector<TravelMove>& travel,
                               const std::function<void(std::string_view)>& put) const {
  const DrawingSettings& s = store_.settings;
  double min_x = dxf_scaled(s, extents.min_x), max_x = dxf_scaled(s, extents.max_x);
  double min_y = dxf_scaled(s, extents.min_y), max_y = dxf_scaled(s, extents.max_y);
  double width = max_x - min_x, height = max_y - min_y;
  // A picture of no width or no height would show nothing at all.
  const double side = std::max({width, height, 0.0});
  const double least = side > 0.0 ? side / 100 : 1.0;
  if (width < least) {
    min_x -= (least - width) / 2;
    width = least;
  }
  if (height < least) {
    min_y -= (least - height) / 2;
    height = least;
  }
  // Lines on the extents show whole: the box grows by a line's width.
  const double stroke = std::max(width, height) * STROKE_OF_SIDE;
  min_x -= stroke;
  min_y -= stroke;
  width += 2 * stroke;
  height += 2 * stroke;
  const std::string view_x = number_text(min_x), view_y = number_text(-(min_y + height));
  const std::string view_width = number_text(width), view_height = number_text(height);

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"";
  svg += " viewBox=\"" + view_x + " " + view_y + " " + view_width + " " + view_height + "\">\n";
  svg += "<rect x=\"" + view_x + "\" y=\"" + view_y + "\" width=\"" + view_width + "\" height=\"" + view_height +
         "\" fill=\"#000000\"/>\n";
  const std::string stroke_width = number_text(stroke);
  svg += "<g fill=\"none\" stroke-width=\"" + stroke_width + "\" font-family=\"" + TEXT_FONT +
         "\" xml:space=\"preserve\">\n";
  for (size_t group = 0; group < group_names_.size(); ++group) {
    if (!group_used_[group]) continue;
    const std::string name = svg_text(group_names_[group]);
    svg += "<g id=\"" + xml_id(group_names_[group]) + "\" inkscape:label=\"" + name +
           "\" inkscape:groupmode=\"layer\">\n";
    put(svg);
    put(group_bodies_[group]);
    svg = "</g>\n";
  }
  if (!travel.empty()) {
    const std::string dash = number_text(std::max(width, height) / 200);
    svg += "<g id=\"pen-travel\" inkscape:label=\"pen travel\" inkscape:groupmode=\"layer\" stroke=\"";
    svg += TRAVEL_COLOUR;
    svg += "\" stroke-width=\"" + number_text(stroke / 2) +
           "\" stroke-dasharray=\"" + dash + " " + dash + "\">\n";
    for (const TravelMove& move : travel) {
      svg += "<line";
      append_line_ends(svg, s, move.from, move.to);
      svg += "/>\n";
    }
    svg += "</g>\n";
  }
  svg += "</g>\n</svg>\n";
  put(svg);
}

std::string SvgWriter::document(const DrawingExtents& extents, const std::vector<TravelMove>& travel) const {
  std::string svg;
  write_document(extents, travel, [&svg](std::string_view part) { svg += part; });
  return svg;
}
