#pragma once
// Texts placed in world coordinates, as the entities of current files give
// them (paragraph texts, the texts of proxy graphics, leaders, tolerances
// and dimensions): a drawing text (type 3) starts its baseline at a point,
// runs along a direction for the drawing's length of its characters and
// stands one height high across it. A line longer than the 255 characters
// a drawing text holds goes on in further texts along the same baseline.

#include <string>
#include <vector>

#include "dxfin/dxf_import.h"
#include "dxfin/world_points.h"

/// The text cut into pieces of at most the 255 characters a drawing text
/// holds, each cut at a blank where there is one (the blank starts the
/// next piece), so that no word is split.
std::vector<std::string> drawing_text_pieces(const std::string& text);

/// Where, along the drawing's length of a text, the cell of its character
/// number `characters` (from 0) starts.
double character_offset(double height, size_t characters, float width_factor);

/// Where one line of text lies.
struct TextPlacement {
  WorldPoint start;
  WorldPoint along{1.0, 0.0, 0.0};  // unit vectors in world terms
  WorldPoint up{0.0, 1.0, 0.0};
  double height = 1.0;
  /// The drawing's width factor: 0.8 times the DXF one.
  float width_factor = 0.8f;
};

/// The drawing's length of a text of that many characters so placed.
double placed_text_length(const TextPlacement& at, size_t characters);

/// Stores the text (in the drawing's characters) so placed, on the
/// entity's layer and colour (those of the entity at hand). An empty text stores
/// nothing. Returns the texts stored.
int store_world_text(DxfImport& import, const std::string& text, const TextPlacement& at);

/// Where a paragraph of lines lies: the attachment point (1 to 9, top left
/// to bottom right) on the block of its lines, one below the other at
/// `pitch`.
struct ParagraphPlacement {
  WorldPoint insert;
  WorldPoint along{1.0, 0.0, 0.0};
  WorldPoint up{0.0, 1.0, 0.0};
  double height = 1.0;
  double pitch = 5.0 / 3.0;
  int attachment = 1;
};

/// Stores each line of the paragraph (Unicode; blanks at its end dropped,
/// an empty one keeping its place) as a drawing text: the top of the first
/// line, the middle of the block or the baseline of the last at the
/// insertion point, and each line's start, middle or end.
void store_paragraph(DxfImport& import, const ParagraphPlacement& at, const std::vector<std::u32string>& lines);
