#pragma once
// Import of TEXT, ATTRIB and ATTDEF. A drawing text is placed by three
// points: the start of the baseline, its end, and the top of the first
// character (one text height from the start, across the baseline unless
// the text is slanted). TEXT becomes a text (type 3), ATTRIB and ATTDEF an
// attribute (type 15); the text goes to the store with the entity.
//
// The drawing program draws a character on a cell 7 units wide for a
// height of 6, the last one ending 3 units before its cell does, so a text
// of n characters is height / 6 * (7n - 3) * width factor long, the width
// factor being 0.8 times the DXF one.
//
// The points of a text lie in its own coordinate system (dxf/ocs.h), which
// its extrusion direction fixes: the three points are found in that plane
// and then placed in the world.
//
// Beyond the file's rules: a text without its groups 1, 40, 10 or 20 is
// empty, has the drawing's default text size, and starts at X or Y 0 (the
// DXF default), not what the entity before left. A centred, middle, right
// or vertically justified text (groups 72, 73; 74 of an ATTRIB) is placed
// by its alignment point (group 11) and the rotation of group 50 alone, as
// CAD programs place it; its group 10 is not used, for programs built on
// dxflib write a meaningless one there. A text without an alignment point,
// and an aligned or fitted one whose two points coincide, has no baseline
// direction: it runs from its insertion point along its rotation, as a
// left-aligned text. An entity cut short by the end of the file is not
// kept.

#include <cstddef>
#include <string>

#include "dxfin/dxf_import.h"

/// The drawing's characters are narrower than DXF's: its width factor 1.
constexpr float DRAWING_WIDTH_FACTOR = 0.8f;

/// The length of a drawing text of `characters` characters and `height`,
/// with the drawing's width factor (0.8 times the DXF one).
float drawing_text_length(float height, size_t characters, float width_factor = DRAWING_WIDTH_FACTOR);

// The kinds of dxf_text_entity.
constexpr int TEXT_KIND_TEXT = 1;
constexpr int TEXT_KIND_ATTRIBUTE = 2;

/// TEXT (type 3) or ATTRIB (type 15): every justification, the oblique
/// angle, and the backward and upside-down flags.
void dxf_text_entity(DxfImport& import, int kind);

/// Stores the entity at hand, whose points 1 to 3 place the whole text, with
/// the text; a text longer than the 255 characters of a drawing text goes
/// on in further texts, each on its stretch of the baseline (`length` is
/// the drawing's length of the whole text, from point 1 to point 2).
void store_text_pieces(DxfImport& import, const std::string& text, float height, float width_factor, float length);

/// ATTDEF: an attribute (type 15) of one point holding "tag: default". It
/// does no layer lookup and takes no colour: those of the entity before
/// stay.
void dxf_attdef_entity(DxfImport& import, int kind);
