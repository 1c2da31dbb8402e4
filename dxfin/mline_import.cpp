/*
 * Draws multilines in two stages. While the file is read, dxf_multiline_entity turns distances
 * along miters into points and queues them with the entity's style and layer, and
 * dxf_read_multiline_style gathers offsets, colours and flags. Afterwards store_pending_multilines
 * pairs the two, and a MultilineDrawing sends each line, cap and miter to store_world_chain. That
 * last step must follow the reading of all styles, and the style list must not change during it,
 * because it holds pointers into import.multiline_styles.
 */
#include "dxfin/mline_import.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "dxf/colours.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/world_points.h"
#include "format/drawing_numbers.h"

namespace {
constexpr int16_t STYLE_HANDLE = 340;
constexpr int16_t MULTILINE_FLAGS = 71;
constexpr int16_t VERTEX_X = 11, VERTEX_Y = 21, VERTEX_Z = 31;
constexpr int16_t MITER_X = 13, MITER_Y = 23, MITER_Z = 33;
constexpr int16_t PARAMETER_COUNT = 74;
constexpr int16_t PARAMETER = 41;
constexpr int16_t HANDLE = 5;
constexpr int16_t STYLE_FLAGS = 70;
constexpr int16_t ELEMENT_OFFSET = 49;

// MLINE group 71, bits.
constexpr int CLOSED = 2;
constexpr int NO_START_CAPS = 4;
constexpr int NO_END_CAPS = 8;
// MLINESTYLE group 70, bits.
constexpr int FILL = 1;
constexpr int MITERS = 2;
constexpr int START_SQUARE = 16;
constexpr int START_INNER_ARCS = 32;
constexpr int START_ROUND = 64;
constexpr int END_SQUARE = 256;
constexpr int END_INNER_ARCS = 512;
constexpr int END_ROUND = 1024;

/// Half a turn in steps as fine as the export's finest ellipse step.
constexpr int HALF_TURN_STEPS = 95;

WorldPoint as_point(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

struct Vertex {
  WorldPoint at;
  WorldPoint miter;
  std::vector<double> first_parameters;  // one for each element
};

// Draws one queued MLINE. m_.miters is indexed by vertex, then by element, and holds finished
// points. The object borrows the MLINE and the style, so both must outlive it; draw() fills order_
// before caps() reads it.
class MultilineDrawing {
 public:
  MultilineDrawing(DxfImport& import, const PendingMultiline& m, const MultilineStyle* style)
      : import_(import), m_(m), style_(style) {}

  void draw() {
    const size_t elements = m_.miters.empty() ? 0 : m_.miters.front().size();
    if (m_.miters.size() < 2 || elements == 0) return;
    order_.resize(elements);
    std::iota(order_.begin(), order_.end(), size_t{0});
    // The offsets decide the order only if there is one for each element; otherwise the file's
    // order stands. Offsets 0 and -1 give the order 1, 0, so element 1 is the bottom and element 0
    // the top.
    if (style_ != nullptr && style_->offsets.size() == elements) {
      std::stable_sort(order_.begin(), order_.end(),
                       [this](size_t a, size_t b) { return style_->offsets[a] < style_->offsets[b]; });
    }
    for (size_t element = 0; element < elements; ++element) {
      std::vector<WorldPoint> line;
      for (const auto& miter : m_.miters) line.push_back(as_point(miter[element]));
      if (m_.closed) line.push_back(line.front());
      draw_chain(line, element);
    }
    if (style_ == nullptr) return;
    const int flags = style_->flags;
    const size_t bottom = order_.front();
    const size_t top = order_.back();
    if ((flags & MITERS) != 0) {
      const size_t last = m_.miters.size() - 1;
      // An open line has miters at its inner vertices, a closed one at all of them: of three
      // vertices, 1 against 0, 1 and 2. An open line of two vertices has none.
      for (size_t i = m_.closed ? 0 : 1; i <= last - (m_.closed ? 0 : 1) && i <= last; ++i) across(i, top, bottom);
    }
    if (m_.closed) return;
    const size_t end = m_.miters.size() - 1;
    // A fill's outline closes at both ends, as a square cap does.
    if (m_.start_caps) caps(0, flags & START_SQUARE || flags & FILL, flags & START_ROUND, flags & START_INNER_ARCS, top, bottom);
    // The end runs from bottom to top where the start runs from top to bottom. Half circles turn
    // counter-clockwise, so on a straight line the swap makes the two caps bulge in opposite
    // directions.
    if (m_.end_caps) caps(end, flags & END_SQUARE || flags & FILL, flags & END_ROUND, flags & END_INNER_ARCS, bottom, top);
  }

 private:
  // Colour, line type and attributes are set anew for each chain, so nothing carries over from the
  // one before. The MLINE's own colour stays where the style has none for the element or gives
  // by-layer or by-block.
  void restyle(size_t element) {
    Entity& e = import_.entity;
    e.colour = m_.colour;
    e.line_type = m_.line_type;
    e.attribute_1 = m_.attribute_1;
    e.attribute_2 = m_.attribute_2;
    if (style_ == nullptr || element >= style_->colours.size()) return;
    const int number = style_->colours[element];
    if (number != dxf_value::COLOUR_BY_LAYER && number != dxf_value::COLOUR_BY_BLOCK) {
      e.colour = drawing_colour_of_number(number);
    }
  }

  void draw_chain(const std::vector<WorldPoint>& chain, size_t element) {
    restyle(element);
    import_.store.current_layer = m_.layer;
    store_world_chain(import_, chain);
  }

  // The line takes the colour of the element it starts from.
  void across(size_t vertex, size_t from, size_t to) {
    draw_chain({as_point(m_.miters[vertex][from]), as_point(m_.miters[vertex][to])}, from);
  }

  /// A half circle counter-clockwise from one element's end to another's.
  void half_circle(size_t vertex, size_t from, size_t to) {
    const WorldPoint a = as_point(m_.miters[vertex][from]);
    const WorldPoint b = as_point(m_.miters[vertex][to]);
    const WorldPoint centre = 0.5 * (a + b);
    const WorldPoint u = a - centre;
    // u is the radius towards a, and v is u turned a quarter about the normal. The sum below is a
    // at t = 0 and b at t = pi; 95 steps give 96 points, both ends included.
    const WorldPoint v = cross(unit(as_point(m_.normal)), u);
    std::vector<WorldPoint> arc;
    for (int i = 0; i <= HALF_TURN_STEPS; ++i) {
      const double t = M_PI * i / HALF_TURN_STEPS;
      arc.push_back(centre + std::cos(t) * u + std::sin(t) * v);
    }
    draw_chain(arc, from);
  }

  void caps(size_t vertex, bool square, bool round, bool inner, size_t from, size_t to) {
    if (square) across(vertex, from, to);
    if (round) half_circle(vertex, from, to);
    // Inner arcs need at least four elements; of four, they join order_[2] and order_[1]. The
    // branch below starts at the same side as the outer cap, so both arcs turn the same way.
    if (inner && order_.size() > 3) {
      // Between the second outermost elements, as the last turns.
      const size_t second = order_[order_.size() - 2];
      const size_t second_bottom = order_[1];
      if (from == order_.back()) {
        half_circle(vertex, second, second_bottom);
      } else {
        half_circle(vertex, second_bottom, second);
      }
    }
  }

  DxfImport& import_;
  const PendingMultiline& m_;
  const MultilineStyle* style_;
  std::vector<size_t> order_;  // the elements from the lowest offset to the highest
};
}  // namespace

void dxf_multiline_entity(DxfImport& import, int /*kind*/) {
  PendingMultiline m;
  std::vector<Vertex> vertices;
  int flags = 0;
  bool has_first = false;  // the element's first parameter is read
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: m.style_name = group.text; break;
      case STYLE_HANDLE: m.style_handle = group.text; break;
      case MULTILINE_FLAGS: flags = round_to_integer(group.value); break;
      case VERTEX_X: vertices.push_back({{group.value, 0.0, 0.0}, {}, {}}); break;
      case VERTEX_Y:
        if (!vertices.empty()) vertices.back().at.y = group.value;
        break;
      case VERTEX_Z:
        if (!vertices.empty()) vertices.back().at.z = group.value;
        break;
      case MITER_X:
        if (!vertices.empty()) vertices.back().miter.x = group.value;
        break;
      case MITER_Y:
        if (!vertices.empty()) vertices.back().miter.y = group.value;
        break;
      case MITER_Z:
        if (!vertices.empty()) vertices.back().miter.z = group.value;
        break;
      case PARAMETER_COUNT:
        // An element's parameters begin: the first is its distance from the vertex.
        if (!vertices.empty()) vertices.back().first_parameters.push_back(0.0);
        // The next 41 is this element's distance and later ones are passed over: -1 and then 0
        // leaves -1. If no 41 follows, the element still counts, with distance 0.
        has_first = false;
        break;
      case PARAMETER:
        if (!vertices.empty() && !vertices.back().first_parameters.empty() && !has_first) {
          vertices.back().first_parameters.back() = group.value;
          has_first = true;
        }
        break;
      default:
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  if (import.group().code < 0) return;
  m.closed = (flags & CLOSED) != 0;
  // The file's bits switch caps off, so the test is inverted: flags 13 contain 4 and 8 and leave
  // neither cap.
  m.start_caps = (flags & NO_START_CAPS) == 0;
  m.end_caps = (flags & NO_END_CAPS) == 0;
  // Every vertex gives each element; one that gives fewer has no place for them.
  const size_t elements = vertices.empty() ? 0 : vertices.front().first_parameters.size();
  for (const Vertex& v : vertices) {
    // One vertex with a different number of elements discards the whole MLINE, so draw() can index
    // each vertex by the first one's element count. With no vertices the loop is skipped, and
    // draw() stores nothing for the empty MLINE.
    if (v.first_parameters.size() != elements || elements == 0) return;
    std::vector<std::array<double, 3>> miter;
    for (const double distance : v.first_parameters) {
      // The miter is used at the length the file gives it: from (10, 0), miter (-1, 1) and
      // distance -0.5 give (10.5, -0.5).
      const WorldPoint p = v.at + distance * v.miter;
      miter.push_back({p.x, p.y, p.z});
    }
    m.miters.push_back(std::move(miter));
  }
  const Entity& e = import.entity;
  m.colour = e.colour;
  m.line_type = e.line_type;
  m.attribute_1 = e.attribute_1;
  m.attribute_2 = e.attribute_2;
  m.layer = import.store.current_layer;
  m.normal = {import.extrusion.x, import.extrusion.y, import.extrusion.z};
  import.pending_multilines.push_back(std::move(m));
}

void dxf_read_multiline_style(DxfImport& import) {
  MultilineStyle style;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: style.name = group.text; break;
      case HANDLE: style.handle = group.text; break;
      case STYLE_FLAGS: style.flags = round_to_integer(group.value); break;
      case ELEMENT_OFFSET: style.offsets.push_back(group.value); break;
      // A colour is taken only while an offset is without one. In 62 256, 49 0, 62 1, 49 -1, 62 5
      // the 256 finds both lists empty and is passed over, leaving colours 1 and 5.
      case dxf_code::COLOUR:
        // The first 62 is the fill's; each element's follows its offset.
        if (style.offsets.size() > style.colours.size()) style.colours.push_back(round_to_integer(group.value));
        break;
      default: break;
    }
    read_group(import);
  }
  import.multiline_styles.push_back(std::move(style));
}

void store_pending_multilines(DxfImport& import) {
  std::unordered_map<std::string, const MultilineStyle*> by_handle;
  std::unordered_map<std::string, const MultilineStyle*> by_name;
  for (const MultilineStyle& style : import.multiline_styles) {
    // Where a handle or name is repeated, try_emplace keeps the first style.
    by_handle.try_emplace(style.handle, &style);
    by_name.try_emplace(style.name, &style);
  }
  // Drawing sets the current layer to each MLINE's own, so the caller's is put back at the end.
  const int layer = import.store.current_layer;
  for (const PendingMultiline& m : import.pending_multilines) {
    const MultilineStyle* style = nullptr;
    // The handle wins over the name: an MLINE that names OTHER but gives the handle 2F gets the
    // style 2F. A missing or unknown handle falls back to the name; if that fails too, the style
    // stays null.
    if (const auto found = by_handle.find(m.style_handle); !m.style_handle.empty() && found != by_handle.end()) {
      style = found->second;
    } else if (const auto named = by_name.find(m.style_name); named != by_name.end()) {
      style = named->second;
    }
    MultilineDrawing(import, m, style).draw();
  }
  import.pending_multilines.clear();
  import.store.current_layer = layer;
}
