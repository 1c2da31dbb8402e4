#pragma once
// The arrowheads CAD programs draw at the ends of leaders, by the name of
// their block: the closed filled one for an empty name, the standard
// shapes for the standard names ("_OPEN30", "_DOT", "_ARCHTICK", ...), and
// for any other name the file's block of that name, inserted at the tip
// (a block reference, expanded with the others), scaled by the size and
// turned. A shape points at its tip from the side of `rotation` + pi: the
// leader runs from the tip that way.

#include <string>

#include "dxfin/dxf_import.h"
#include "dxfin/world_points.h"

/// Stores the arrowhead of that block name (empty: closed filled) with its
/// tip at `tip`, `size` long, pointing along `rotation` (radians about the
/// world Z axis), in the style of the entity at hand.
void store_arrowhead(DxfImport& import, const std::string& block_name, WorldPoint tip, double size, double rotation);
