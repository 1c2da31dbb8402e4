/*
 * Turns LEADER and MULTILEADER entities into line chains, arrowheads, paragraphs and block
 * references in the store. Both entry points first read the entity's groups into local values, up
 * to the group 0 that opens the next entity, and draw only then, because style, flags and handles
 * may stand anywhere among the groups. A LEADER is a flat list of groups; a MULTILEADER nests its
 * parts, so the meaning of a code there depends on the part being read. Both end in store_path,
 * which draws the vertices as a chain or as a fitted spline. The entity's own style is saved after
 * reading and put back between the parts drawn.
 */
#include "dxfin/leader_import.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/group_codes.h"
#include "dxfin/arrowheads.h"
#include "dxfin/block_import.h"
#include "dxfin/dimension_style_import.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/dxf_text_encoding.h"
#include "dxfin/mtext_plain_text.h"
#include "dxfin/spline_curve.h"
#include "dxfin/world_points.h"
#include "dxfin/world_text.h"
#include "format/drawing_numbers.h"

namespace {
// LEADER.
constexpr int16_t STYLE_NAME = 3;
constexpr int16_t HAS_ARROWHEAD = 71;
constexpr int16_t PATH_TYPE = 72;
constexpr int16_t ANNOTATION_TYPE = 73;
constexpr int16_t HOOK_DIRECTION = 74;
constexpr int16_t HAS_HOOK = 75;
constexpr int16_t TEXT_WIDTH = 41;
constexpr int16_t HORIZONTAL_X = 211, HORIZONTAL_Y = 221, HORIZONTAL_Z = 231;
constexpr int SPLINE_PATH = 1;
constexpr int TEXT_ANNOTATION = 0;

// MULTILEADER: the groups that open and close its parts.
constexpr int16_t CONTEXT_START = 300, CONTEXT_END = 301;
constexpr int16_t LEADER_START = 302, LEADER_END = 303;
// Code 304 also carries the context's text. It opens a line only while a leader is being read.
constexpr int16_t LINE_START = 304, LINE_END = 305;
/// Arrowheads that start right at the line's end: the line does not begin behind them.
constexpr std::string_view ARROWS_AT_THEIR_ORIGIN[] = {"ARCHTICK", "OBLIQUE", "DOTSMALL", "SMALL", "INTEGRAL", "NONE"};

// The direction in the xy plane, in radians; z is left out.
double angle_of(WorldPoint v) { return std::atan2(v.y, v.x); }

// The y and z codes lie 10 and 20 above the x code: with x_code 11, code 21 sets y and 31 sets z.
// Another code leaves the point as it is.
void take_coordinate(WorldPoint& p, int16_t code, int16_t x_code, float value) {
  if (code == x_code) p.x = value;
  if (code == x_code + 10) p.y = value;
  if (code == x_code + 20) p.z = value;
}

/// The chain through the vertices, or the spline fitted through them with
/// those end tangents.
void store_path(DxfImport& import, const std::vector<WorldPoint>& vertices, bool spline, WorldPoint start_tangent,
                WorldPoint end_tangent) {
  if (vertices.size() < 2) return;
  SplineCurve curve;
  // Two vertices stay a straight line even on a spline path, and a fit that fails falls through to
  // the plain chain, so the leader is still drawn.
  if (spline && vertices.size() > 2 && spline_through_fit_points(vertices, &start_tangent, &end_tangent, curve)) {
    store_world_chain(import, flatten_spline(curve));
    return;
  }
  store_world_chain(import, vertices);
}

std::string upper(std::string text) {
  // Changes the letters a to z only, whatever the locale; other bytes stay as they are.
  for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

bool starts_at_its_origin(const std::string& arrow) {
  // One leading underscore is dropped and case is ignored, so "_DotSmall" matches DOTSMALL. An
  // empty name matches nothing and gives false.
  const std::string name = upper(!arrow.empty() && arrow[0] == '_' ? arrow.substr(1) : arrow);
  for (const std::string_view origin : ARROWS_AT_THEIR_ORIGIN) {
    if (name == origin) return true;
  }
  return false;
}

/// The entity's style, taken again before each part it draws.
struct Style {
  int colour, line_type;
  float attribute_1, attribute_2;
  int layer;
  explicit Style(const DxfImport& import)
      : colour(import.entity.colour), line_type(import.entity.line_type),
        attribute_1(import.entity.attribute_1), attribute_2(import.entity.attribute_2),
        layer(import.store.current_layer) {}
  // The layer belongs to the store and the rest to the entity, so both have to be put back for a
  // part to be drawn as the leader itself.
  void apply(DxfImport& import) const {
    Entity& e = import.entity;
    e.colour = colour;
    e.line_type = line_type;
    e.attribute_1 = attribute_1;
    e.attribute_2 = attribute_2;
    import.store.current_layer = layer;
  }
};

struct MultileaderLine {
  std::vector<WorldPoint> vertices;
};

struct MultileaderLeader {
  WorldPoint landing;
  bool has_landing = false;
  // Direction and length arrive in separate groups and are combined only when the lines are drawn.
  WorldPoint dogleg{1.0, 0.0, 0.0};
  double dogleg_length = 0.0;
  bool horizontal = true;  // group 271 0: the text at the side
  std::vector<MultileaderLine> lines;
};

struct MultileaderContent {
  std::string text;
  bool has_text = false;
  WorldPoint text_at;
  WorldPoint text_direction{1.0, 0.0, 0.0};
  double text_height = 1.0;
  double text_width = 0.0;
  double line_spacing = 1.0;
  int attachment = 1;
  double arrow_size = 1.0;
  std::string block_handle;
  WorldPoint block_at;
  double block_scale = 1.0;
  double block_rotation = 0.0;
  std::vector<MultileaderLeader> leaders;
};
}  // namespace

void dxf_leader_entity(DxfImport& import, int /*kind*/) {
  std::vector<WorldPoint> vertices;
  std::string style_name;
  bool arrowhead = true;
  int path = 0;
  int annotation = 3;
  int hook_direction = 0;
  bool hook = false;
  double text_width = 0.0;
  WorldPoint horizontal{1.0, 0.0, 0.0};
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  // Nothing is stored inside this loop: the style groups may still change, and the arrowhead needs
  // the first two vertices.
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case STYLE_NAME: style_name = group.text; break;
      case HAS_ARROWHEAD: arrowhead = round_to_integer(group.value) != 0; break;
      case PATH_TYPE: path = round_to_integer(group.value); break;
      case ANNOTATION_TYPE: annotation = round_to_integer(group.value); break;
      case HOOK_DIRECTION: hook_direction = round_to_integer(group.value); break;
      case HAS_HOOK: hook = round_to_integer(group.value) != 0; break;
      case TEXT_WIDTH: text_width = group.value; break;
      // An x opens a new vertex and the y and z after it complete that one. A y or z before the
      // first x has no vertex to go to and is dropped.
      case dxf_code::X: vertices.push_back({group.value, 0.0, 0.0}); break;
      case dxf_code::Y:
        if (!vertices.empty()) vertices.back().y = group.value;
        break;
      case dxf_code::Z:
        if (!vertices.empty()) vertices.back().z = group.value;
        break;
      case HORIZONTAL_X:
      case HORIZONTAL_Y:
      case HORIZONTAL_Z: take_coordinate(horizontal, group.code, HORIZONTAL_X, group.value); break;
      default:
        // The extrusion is tried only for a group that is not a style group.
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  // A code below 0 ends the loop as well, but then the entity is dropped, not drawn from the
  // groups read so far. The size check also guards vertices[1] below.
  if (import.group().code < 0 || vertices.size() < 2) return;
  const DimensionStyle style = dimension_style(import, style_name);
  // The line is drawn on under the text only for a text annotation with a hook, a style that puts
  // text above the line, and a known width. With gap 0.5, scale 2 and width 10 the added piece is
  // 11 long.
  if (annotation == TEXT_ANNOTATION && hook && style.text_above != 0 && text_width > 0.0) {
    const WorldPoint toward = hook_direction == 1 ? -1.0 * horizontal : horizontal;
    vertices.push_back(vertices.back() + (style.gap * style.scale + text_width) * toward);
  }
  const Style own(import);
  // The end tangents are the directions of the first and last segments, the last one including a
  // piece just added under the text.
  store_path(import, vertices, path == SPLINE_PATH, vertices[1] - vertices[0],
             vertices[vertices.size() - 1] - vertices[vertices.size() - 2]);
  if (!arrowhead) return;
  own.apply(import);
  // The angle points from the second vertex out to the tip: for (0, 0) and (10, 0) the difference
  // is (-10, 0), an angle of pi.
  store_arrowhead(import, block_of_handle(import, style.leader_arrow), vertices[0], style.arrow_size * style.scale,
                  angle_of(vertices[0] - vertices[1]));
}

void dxf_multileader_entity(DxfImport& import, int /*kind*/) {
  MultileaderContent content;
  int leader_type = 1;
  bool has_dogleg = true;
  std::string arrow_handle;
  // A marker changes the part only from the part it belongs in; anywhere else its group falls
  // through to the values of the current part. Each end marker leads back to the enclosing part,
  // so lines stay within their leader and leaders within the context.
  enum class Part { ENTITY, CONTEXT, LEADER, LINE } part = Part::ENTITY;
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    const int16_t code = group.code;
    if (code == CONTEXT_START && part == Part::ENTITY) {
      part = Part::CONTEXT;
    } else if (code == CONTEXT_END && part == Part::CONTEXT) {
      part = Part::ENTITY;
    } else if (code == LEADER_START && part == Part::CONTEXT) {
      part = Part::LEADER;
      content.leaders.emplace_back();
    } else if (code == LEADER_END && part == Part::LEADER) {
      part = Part::CONTEXT;
    } else if (code == LINE_START && part == Part::LEADER) {
      part = Part::LINE;
      content.leaders.back().lines.emplace_back();
    } else if (code == LINE_END && part == Part::LINE) {
      part = Part::LEADER;
    } else if (part == Part::LINE) {
      std::vector<WorldPoint>& v = content.leaders.back().lines.back().vertices;
      if (code == dxf_code::X) v.push_back({group.value, 0.0, 0.0});
      // The vertex must exist before its y or z is taken, since back() on an empty vector is
      // undefined.
      if ((code == dxf_code::Y || code == dxf_code::Z) && !v.empty()) take_coordinate(v.back(), code, dxf_code::X, group.value);
    } else if (part == Part::LEADER) {
      MultileaderLeader& leader = content.leaders.back();
      // The test picks codes 10, 20 and 30, the landing point.
      if (code >= 10 && code <= 30 && code % 10 == 0) take_coordinate(leader.landing, code, 10, group.value), leader.has_landing = true;
      if (code >= 11 && code <= 31 && code % 10 == 1) take_coordinate(leader.dogleg, code, 11, group.value);
      if (code == 40) leader.dogleg_length = group.value;
      if (code == 271) leader.horizontal = round_to_integer(group.value) == 0;
    } else if (part == Part::CONTEXT) {
      switch (code) {
        case 41: content.text_height = group.value; break;
        case 140: content.arrow_size = group.value; break;
        case 290: content.has_text = round_to_integer(group.value) != 0; break;
        // Reached only in the context itself, because within a leader the same code has already
        // been taken above as the start of a line.
        case 304: {
          content.text = group.text;
          break;
        }
        case 43: content.text_width = group.value; break;
        case 45: content.line_spacing = group.value; break;
        case 171: content.attachment = round_to_integer(group.value); break;
        case 341: content.block_handle = group.text; break;
        case 16: content.block_scale = group.value; break;
        case 46: content.block_rotation = group.value; break;
        default:
          // The three tests take 12, 22, 32 for the text's place, 13, 23, 33 for its direction and
          // 15, 25, 35 for the block's place.
          if (code >= 12 && code <= 32 && code % 10 == 2) take_coordinate(content.text_at, code, 12, group.value);
          if (code >= 13 && code <= 33 && code % 10 == 3) take_coordinate(content.text_direction, code, 13, group.value);
          if (code >= 15 && code <= 35 && code % 10 == 5) take_coordinate(content.block_at, code, 15, group.value);
          break;
      }
    } else {
      switch (code) {
        case 170: leader_type = round_to_integer(group.value); break;
        case 291: has_dogleg = round_to_integer(group.value) != 0; break;
        case 342: arrow_handle = group.text; break;
        default:
          if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
          break;
      }
    }
    read_group(import);
  }
  if (import.group().code < 0) return;
  // Saved before the text or block is stored, so the lines below can start from the entity's own
  // style whatever that content left behind.
  const Style own(import);

  // Text goes before a block: the block is looked up only when there is no text to draw.
  if (content.has_text && !content.text.empty()) {
    ParagraphPlacement at;
    at.insert = content.text_at;
    at.along = unit(content.text_direction);
    // Written as a negated comparison so that a length that is not a number is caught too, and the
    // text then runs along x.
    if (!(length(at.along) > 0.0)) at.along = {1.0, 0.0, 0.0};
    // Normal cross direction gives the way up: (0, 0, 1) cross (1, 0, 0) is (0, 1, 0).
    at.up = cross(unit(WorldPoint{import.extrusion.x, import.extrusion.y, import.extrusion.z}), at.along);
    at.height = content.text_height;
    // Lines lie five thirds of the text height apart, times the spacing factor: height 3 with
    // factor 1 gives 5. A factor of 0 or less counts as 1.
    at.pitch = content.text_height * 5.0 / 3.0 * (content.line_spacing > 0.0 ? content.line_spacing : 1.0);
    // An attachment outside 1 to 9 falls back to 1.
    at.attachment = content.attachment >= 1 && content.attachment <= 9 ? content.attachment : 1;
    std::vector<std::u32string> lines;
    const size_t characters = SIZE_MAX;
    for (const std::u32string& line : mtext_plain_lines(dxf_unicode_text(import, content.text))) {
      for (std::u32string& piece : wrap_line(line, characters)) lines.push_back(std::move(piece));
    }
    store_paragraph(import, at, lines);
  } else if (!content.block_handle.empty()) {
    const std::string block = block_of_handle(import, content.block_handle);
    if (!block.empty()) store_block_reference(import, block, content.block_at, content.block_scale, content.block_rotation);
  }

  // Type 0 has no leader lines, but its text or block has already been stored by now.
  if (leader_type == 0) return;
  const std::string arrow = block_of_handle(import, arrow_handle);
  for (const MultileaderLeader& leader : content.leaders) {
    WorldPoint dogleg = unit(leader.dogleg);
    if (!(length(dogleg) > 0.0)) dogleg = {1.0, 0.0, 0.0};
    dogleg = leader.dogleg_length * dogleg;
    for (const MultileaderLine& line : leader.lines) {
      // A copy, because the end points are appended and the first vertex may be moved.
      std::vector<WorldPoint> vertices = line.vertices;
      const bool dogleg_drawn = has_dogleg && leader_type != 2;  // a spline has no dogleg
      // With landing (10, 5) and a dogleg of 2 along x, a straight leader ends with (10, 5) and
      // (12, 5), while a spline goes directly to (12, 5). With the text not at the side, the line
      // stops at the landing.
      if (leader.horizontal) {
        if (dogleg_drawn) vertices.push_back(leader.landing);
        vertices.push_back(leader.landing + dogleg);
      } else {
        vertices.push_back(leader.landing);
      }
      // A line without enough points is skipped on its own, and the leader's other lines are still
      // drawn.
      if (vertices.size() < 2) continue;
      const WorldPoint direction = unit(vertices[1] - vertices[0]);
      own.apply(import);
      store_arrowhead(import, arrow, vertices[0], content.arrow_size, angle_of(-1.0 * direction));
      // The arrowhead has been placed at the original tip, so the line can now begin behind it:
      // size 2 on a line from (0, 0) towards (10, 0) starts it at (2, 0).
      if (!starts_at_its_origin(arrow)) vertices[0] = vertices[0] + content.arrow_size * direction;
      own.apply(import);
      // At the side of the text the spline arrives along the dogleg, which it does not draw as a
      // segment; otherwise it follows its last segment.
      const WorldPoint end_tangent = leader.horizontal ? dogleg : vertices.back() - vertices[vertices.size() - 2];
      store_path(import, vertices, leader_type == 2, direction, end_tangent);
    }
  }
}
