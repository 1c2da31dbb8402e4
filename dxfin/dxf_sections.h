#pragma once
// The section parser of the DXF import: finds the sections of a DXF file,
// keeps the layer table (TABLES) and the block table (BLOCKS), and hands
// every entity of the ENTITIES section and of each block definition to its
// importer. Everything it does not know it passes over; it ends quietly at
// the end of the file.
//
// Calling convention of the importers: the dispatcher calls an importer
// while the entity's code-0 group (the one naming it) is current; the
// importer reads the entity's groups and returns with the next code-0
// group current, or with no group at all (dxf_code::NO_GROUP).

#include <string_view>
#include <vector>

#include "dxfin/dxf_import.h"

/// An importer; `kind` tells entities that share one apart.
using EntityImporter = void (*)(DxfImport& import, int kind);

struct EntityImporterEntry {
  std::string_view name;
  EntityImporter import;
  int kind;
};

/// The importers, in the order the dispatcher compares their names; an
/// entity whose name matches none is passed over (and counted).
const std::vector<EntityImporterEntry>& entity_importers();

/// Reads the whole file the import's group reader reads; at its end the
/// MLINEs, whose styles follow them, are stored (mline_import.h).
void dxf_parse_sections(DxfImport& import);

// The section readers, each entered with the group before its first one
// current (TABLES, BLOCKS: the section name; ENTITIES: its first group).
void dxf_read_tables(DxfImport& import);
/// One LAYER entry, entered at its code-0 group; stops at the next code-0
/// group without passing it.
void dxf_read_layer_entry(DxfImport& import);
void dxf_read_blocks(DxfImport& import);
/// The dispatcher of the ENTITIES section and of a block's body: returns at
/// ENDSEC, at ENDBLK or at the end of the file, with that group current.
void dxf_read_entities(DxfImport& import);

/// For an entity's group 8: colour 1, line type 0, attribute 2 = 0 and
/// attribute 1 = 1, then, when the layer table holds the name, that layer's
/// colour, line type and scale, and current_layer becomes the layer (1 for
/// entries after the 21st; the block's pseudo-layer inside BLOCKS).
void dxf_lookup_layer(DxfImport& import);

/// Group 62 or 420 of an entity. Colours 1 to 16 stand; 17 to 255 and
/// true colours become the nearest of them; 256 (BYLAYER) keeps the
/// layer's colour; 0 (BYBLOCK) is COLOUR_BY_BLOCK inside a block
/// definition (the reference's colour, given when the block is expanded)
/// and 7 outside; anything else is 1.
void dxf_set_colour(DxfImport& import);

/// Group 8 of an entity: dxf_lookup_layer; inside a block definition an
/// entity on layer 0 is drawn on the layer of the reference that expands
/// it, so the colour and line type it takes from its layer are
/// COLOUR_BY_DRAWN_LAYER and LINE_TYPE_BY_DRAWN_LAYER.
void dxf_take_layer(DxfImport& import);

/// Group 6 of an entity: BYBLOCK (in any case) is LINE_TYPE_BY_BLOCK inside
/// a block definition and 0 outside; every other name keeps the line type
/// of the entity's layer.
void dxf_set_line_type(DxfImport& import);

/// The groups that set an entity's style, whatever the entity: 8 by
/// dxf_take_layer, 6 by dxf_set_line_type, 62 and 420 by dxf_set_colour.
/// False, and nothing taken, for every other group.
bool dxf_take_style_group(DxfImport& import);

/// Groups 210, 220 and 230 of an entity: the parts of import.extrusion.
/// Every other group is left alone.
void dxf_take_extrusion(DxfImport& import);
