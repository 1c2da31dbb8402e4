#pragma once
// Block conversion: after the whole DXF file is read, every block reference
// (type 88) is replaced by transformed copies of its block's entities, on
// the reference's layer, until none is left or 10000 have been processed.
// References are taken in store order; copies go to the end of the store,
// so references inside a block definition, and those an expansion adds,
// are met later in the same scan. A reference to a name no BLOCK defined
// is dropped without copies.
//
// The conversion stops at the first copy the store refuses for lack of
// room (a block that inserts itself fills any store): the reference at
// hand is removed and the rest are left, as after the 10000th; the writer
// does not write them.
//
// The result is that of removing each reference from the store right
// after its expansion. Doing so moves everything stored after it, which
// costs the size of the store per reference; instead, processed references
// are only marked and removed together, with one pass over the store, at
// the end and whenever their room is needed. The store then holds exactly
// what the reference-by-reference removal leaves.

#include <string_view>

#include "dxfin/dxf_import.h"

constexpr int MAX_REFERENCES = 10000;

/// Where one reference puts its block.
struct BlockPlacement {
  DxfVector base;
  DxfVector insertion;
  DxfVector scale;
  float rotation = 0.0f;
  float sine = 0.0f;
  float cosine = 1.0f;
  /// X scale times Y scale is negative.
  bool mirrors = false;
};

/// The block of that name (the first one defined), 0 for none. A name is
/// compared with its first 40 characters, as block names are kept.
int find_block(const DxfImport& import, std::string_view name);

/// The placement of block b by the reference loaded in `reference`.
BlockPlacement block_placement(const DxfImport& import, int block, const CurrentEntity& reference);

/// Turns an entity of the block, loaded into `entity`, into its copy: a
/// mirroring placement exchanges types 5 and 7 and the second and third
/// points of a type 16 arc; a nested reference's scales are multiplied and
/// its rotation added; every other point is moved from the base point,
/// scaled, rotated and put at the insertion point.
void place_block_entity(CurrentEntity& entity, const BlockPlacement& placement);

void convert_blocks(DxfImport& import);
