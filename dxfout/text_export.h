#pragma once
// Texts (types 3 and 15) as one aligned text each, laid between the two ends
// of its baseline (group 72 = 3) so that a reader stretches it between them.
// The corner points of the text box are point 1 (start of the baseline),
// point 2 (its end) and point 3 (the top above the start); point 4 is not
// used. Height, rotation and obliquing angle follow from these corners.

#include "dxfout/entity_export.h"

/// Characters are 7 units wide with their spacing and 6 high; the spacing
/// after the last does not count, so L characters are 7L - 3 long.
constexpr int TEXT_CHARACTER_WIDTH = 7;
constexpr int TEXT_CHARACTER_HEIGHT = 6;
constexpr int TEXT_TRAILING_SPACE = 3;

/// The text size and angle (degrees) a text without all its corners is
/// completed with: the drawing's, or a dimension's own.
struct TextDefaults {
  float size = 1.0f;
  float angle = 0.0f;
};
inline TextDefaults text_defaults_of(const DrawingSettings& settings) {
  return {settings.default_text_size, settings.default_text_angle};
}

/// Types 3 and 15, and the texts of the dimensions, from the entity's text
/// and corners. Missing corners are completed: with one point the baseline
/// runs (7L - 3) times the default text size along the default text angle; a
/// baseline of no length in plan becomes one of (7L - 3) / 7 times the size
/// centred on point 1; without point 3 the box is 6 grid units high, square
/// to the baseline. Draws nothing for an empty text, no points, or a
/// baseline that still has no length in plan (a default text size of 0).
void export_text(ExportTarget& target, const Entity& e);
void export_text(ExportTarget& target, const Entity& e, const TextDefaults& defaults);
