#pragma once
// Import of ACAD_PROXY_ENTITY, the entity of an application the file's
// reader does not have: what it draws is in its proxy graphics, a binary
// record (hexadecimal in groups 310 after the size in group 92, or 160 in
// R2013 files) of drawing commands. The commands that draw lines, arcs,
// circles, faces and texts are imported as those, in world coordinates,
// through the transforms pushed before them; colour commands set the
// colour of what follows; every other command is passed over.
//
// The record comes from outside: each command's size and each count is
// checked against the bytes that hold it, and a command that does not fit
// ends the record, keeping what came before it.

#include <cstdint>
#include <vector>

#include "dxfin/dxf_import.h"

void dxf_proxy_entity(DxfImport& import, int kind);

/// Draws a proxy graphics record (its header of size and command count
/// first) with the entity's layer and colour in the entity at hand. Returns the
/// commands that drew something.
int draw_proxy_graphics(DxfImport& import, const std::vector<uint8_t>& graphics);
