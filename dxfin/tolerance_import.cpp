/*
 * Draws a feature control frame as plain lines and texts. The entity's groups are read first, then
 * its dimension style gives the text height and gap, and only then is the text split into rows and
 * each row into boxes. A box's symbols are turned into names before its width is worked out, since
 * the width depends on the characters that are finally drawn. Each box yields a closed outline
 * followed by its text, both built in the shared import.entity.
 */
#include "dxfin/tolerance_import.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/group_codes.h"
#include "dxfin/dimension_style_import.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/dxf_text_encoding.h"
#include "dxfin/mtext_plain_text.h"
#include "dxfin/world_points.h"
#include "dxfin/world_text.h"

namespace {
constexpr int16_t STYLE_NAME = 3;
constexpr int16_t DIRECTION_X = 11, DIRECTION_Y = 21, DIRECTION_Z = 31;
// A caret and the letter J, two ordinary characters in the file, not a control character.
constexpr std::string_view ROW_BREAK = "^J";
constexpr std::string_view BOX_BREAK = "%%v";
constexpr std::string_view SYMBOL_FONT = "{\\Fgdt;";

/// The GDT font's letters of the geometric characteristics and modifiers.
struct Symbol {
  char letter;
  std::string_view name;
};
// The names are put in before the box goes through the text decoding, so the "%%c" of 'n' is still
// to be decoded there like one written in the file.
constexpr Symbol SYMBOLS[] = {
    {'a', "ANG"}, {'b', "PERP"}, {'c', "FLAT"}, {'d', "PSURF"}, {'e', "CIRC"}, {'f', "PAR"}, {'g', "CYL"},
    {'h', "RUNOUT"}, {'i', "SYM"}, {'j', "POS"}, {'k', "PLINE"}, {'l', "LMC"}, {'m', "MMC"}, {'n', "%%c"},
    {'p', "P"}, {'r', "CONC"}, {'s', "RFS"}, {'t', "TRUN"}, {'u', "STR"},
};

// Gives one part more than there are separators and keeps empty ones: "a%%v%%vb" gives "a", "" and
// "b", and an empty text one empty part. The separator must not be empty, or the search would
// never advance.
std::vector<std::string> split(std::string_view text, std::string_view by) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t found; (found = text.find(by, at)) != std::string_view::npos; at = found + by.size()) {
    parts.emplace_back(text.substr(at, found - at));
  }
  parts.emplace_back(text.substr(at));
  return parts;
}

/// One box's text with its symbols named, the rest read as a paragraph text's.
std::string box_text(DxfImport& import, std::string box) {
  for (size_t at; (at = box.find(SYMBOL_FONT)) != std::string::npos;) {
    const size_t end = box.find('}', at);
    // A run without its closing brace has no known end; it is left as it stands for the paragraph
    // reader below.
    if (end == std::string::npos) break;
    std::string named;
    for (size_t i = at + SYMBOL_FONT.size(); i < end; ++i) {
      const auto symbol = std::find_if(std::begin(SYMBOLS), std::end(SYMBOLS),
                                       [&box, i](const Symbol& s) { return s.letter == box[i]; });
      // A character without a name in the table, such as a digit, is kept as it is.
      named += symbol == std::end(SYMBOLS) ? std::string(1, box[i]) : std::string(symbol->name);
    }
    box.replace(at, end + 1 - at, named);
  }
  std::u32string plain;
  // A box holds one line of text, so line breaks inside it are dropped and the lines joined.
  for (const std::u32string& line : mtext_plain_lines(dxf_unicode_text(import, box))) plain += line;
  while (!plain.empty() && plain.back() == U' ') plain.pop_back();
  while (!plain.empty() && plain.front() == U' ') plain.erase(plain.begin());
  return unicode_to_drawing(plain);
}
}  // namespace

void dxf_tolerance_entity(DxfImport& import, int /*kind*/) {
  std::string text;
  std::string style_name;
  WorldPoint insert;
  WorldPoint direction{1.0, 0.0, 0.0};
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  read_group(import);
  // Code 0 starts whatever follows this entity and is left for the caller; a negative code also
  // ends the loop, and the entity is then dropped below.
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::PRIMARY_TEXT: text = group.text; break;
      case STYLE_NAME: style_name = group.text; break;
      case dxf_code::X: insert.x = group.value; break;
      case dxf_code::Y: insert.y = group.value; break;
      case dxf_code::Z: insert.z = group.value; break;
      case DIRECTION_X: direction.x = group.value; break;
      case DIRECTION_Y: direction.y = group.value; break;
      case DIRECTION_Z: direction.z = group.value; break;
      default:
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  if (import.group().code < 0 || text.empty()) return;
  const DimensionStyle style = dimension_style(import, style_name);
  const double height = style.text_height * style.scale;
  const double gap = style.gap * style.scale;
  const double box_height = 2 * height;
  // Written as a negated comparison so that a height that is not a number is turned away too.
  if (!(height > 0.0) || !is_finite(insert)) return;
  const ObjectAxes axes = object_axes(import.extrusion);
  // Takes out the part of the direction that points off the entity's plane: (1, 0, 1) with the
  // normal (0, 0, 1) gives (1, 0, 0). A direction along the normal leaves nothing, and the plane's
  // own X axis is used.
  WorldPoint along = unit(direction - dot(direction, axes.z) * axes.z);
  if (!(length(along) > 0.0) || !is_finite(along)) along = axes.x;
  const WorldPoint up = cross(axes.z, along);
  // Storing a chain or a text overwrites type, points and count, so each store below starts again
  // from this copy with the entity's own layer and colour.
  const Entity own = import.entity;

  const std::vector<std::string> rows = split(text, ROW_BREAK);
  for (size_t r = 0; r < rows.size(); ++r) {
    // With the insertion point at Y 20 and boxes 2 high, the first row stands on 19 and the second
    // on 17.
    const WorldPoint row_bottom = insert + (-box_height / 2 - box_height * static_cast<double>(r)) * up;
    double left = 0.0;
    for (const std::string& box : split(rows[r], BOX_BREAK)) {
      const std::string drawn = box_text(import, box);
      // A part with nothing between its separators takes up no width; one whose content merely
      // decodes to nothing still gets its outline.
      if (drawn.empty() && box.empty()) continue;
      TextPlacement at;
      at.along = along;
      at.up = up;
      at.height = height;
      const double width = std::max(box_height, placed_text_length(at, drawn.size()) + 2 * gap);
      const WorldPoint corner = row_bottom + left * along;
      import.entity = own;
      store_world_chain(import, {corner, corner + width * along, corner + width * along + box_height * up,
                                 corner + box_height * up, corner});
      // Centres the text across the box: height 1 in a box 2 high starts 0.5 above its bottom
      // edge.
      at.start = corner + gap * along + (box_height - height) / 2 * up;
      import.entity = own;
      store_world_text(import, drawn, at);
      left += width;
    }
  }
}
