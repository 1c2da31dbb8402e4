/*
 * Places lines of text in the world and stores them as drawing texts. store_paragraph works out
 * the baseline start of each line from the attachment point and passes it to store_world_text,
 * which cuts the line into pieces and lays them end to end. Lengths come from drawing_text_length,
 * so the pieces meet exactly where the uncut line would have its characters. The entity at hand is
 * reused for each piece: its points, count, type and text are overwritten, while layer and colour
 * stay.
 */
#include "dxfin/world_text.h"

#include <algorithm>

#include "dxfin/dxf_text_encoding.h"
#include "dxfin/text_import.h"
#include "format/record_types.h"

namespace {
constexpr size_t MAX_TEXT_LENGTH = 255;
}  // namespace

std::vector<std::string> drawing_text_pieces(const std::string& text) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (text.size() - at > MAX_TEXT_LENGTH) {
    // The search includes the index just past a full piece, because a blank there still leaves 255
    // characters before it.
    size_t cut = text.rfind(' ', at + MAX_TEXT_LENGTH);
    // A later piece begins with the blank it was cut at; finding only that one would give an empty
    // piece and no progress, so a long word is cut at 255.
    if (cut == std::string::npos || cut <= at) cut = at + MAX_TEXT_LENGTH;
    pieces.push_back(text.substr(at, cut - at));
    at = cut;
  }
  pieces.push_back(text.substr(at));
  return pieces;
}

double character_offset(double height, size_t characters, float width_factor) {
  // Adds back the blank end of the last cell: at height 6 and factor 0.8, 254 characters are 1420
  // long and one is 3.2, so the next cell starts at 1420 + 2.4 = 1422.4.
  if (characters == 0) return 0.0;
  // The last character ends 3 of its 7 units before its cell does.
  return drawing_text_length(static_cast<float>(height), characters, width_factor) +
         drawing_text_length(static_cast<float>(height), 1, width_factor) * 3.0 / 4.0;
}

double placed_text_length(const TextPlacement& at, size_t characters) {
  return drawing_text_length(static_cast<float>(at.height), characters, at.width_factor);
}

int store_world_text(DxfImport& import, const std::string& text, const TextPlacement& at) {
  if (text.empty()) return 0;
  Entity& e = import.entity;
  int stored = 0;
  size_t before = 0;  // characters of the line before this piece
  for (const std::string& piece : drawing_text_pieces(text)) {
    // A piece starts where its characters' cells start along the whole line.
    const double offset = character_offset(at.height, before, at.width_factor);
    before += piece.size();
    const double length = placed_text_length(at, piece.size());
    const WorldPoint start = at.start + offset * at.along;
    const WorldPoint corners[] = {start, start + length * at.along, start + at.height * at.up};
    for (int k = 0; k < 3; ++k) {
      e.x[k + 1] = static_cast<float>(corners[k].x);
      e.y[k + 1] = static_cast<float>(corners[k].y);
      e.z[k + 1] = static_cast<float>(-corners[k].z);
    }
    e.count = 3;
    e.type_code = TYPE_TEXT;
    e.text = piece;
    store_entity(import.store, import.entity, import.messages);
    ++stored;
  }
  return stored;
}

void store_paragraph(DxfImport& import, const ParagraphPlacement& at, const std::vector<std::u32string>& lines) {
  // Attachment 6, for example, gives column 2 and row 1: right, middle.
  const int column = (at.attachment - 1) % 3;  // left, centre, right
  const int row = (at.attachment - 1) / 3;     // top, middle, bottom
  const double block = at.height + at.pitch * static_cast<double>(lines.size() - 1);
  // For three lines of height 1 and pitch 5/3 the block is 4.33 high. The first baseline is then
  // at -1 for top, 1.17 for middle and 3.33 for bottom, which puts the last baseline at 0.
  const double first_baseline = row == 0 ? -at.height : row == 1 ? block / 2 - at.height : block - at.height;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u32string line = lines[i];
    while (!line.empty() && line.back() == U' ') line.pop_back();
    // The index still advances, so an empty line leaves its gap.
    if (line.empty()) continue;
    const std::string text = unicode_to_drawing(line);
    TextPlacement placed;
    placed.along = at.along;
    placed.up = at.up;
    placed.height = at.height;
    placed.width_factor = DRAWING_WIDTH_FACTOR;
    // Measured on the converted text, whose size is what gets drawn.
    const double length = placed_text_length(placed, text.size());
    const double shift = column == 0 ? 0.0 : column == 1 ? -length / 2 : -length;
    placed.start = at.insert + shift * at.along + (first_baseline - at.pitch * static_cast<double>(i)) * at.up;
    store_world_text(import, text, placed);
  }
}
