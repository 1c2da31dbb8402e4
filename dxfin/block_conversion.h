#pragma once
// Block conversion: after the whole DXF file is read, every block reference
// (type 88) is replaced by transformed copies of its block's entities, on
// the reference's layer, until none is left or 10000 have been processed.
// References are taken in store order; copies go to the end of the store,
// so references inside a block definition, and those an expansion adds,
// are met later in the same scan. A reference to a name no BLOCK defined
// is dropped without copies.
//
// A copy keeps its entity's colour and line type, except that one drawn
// BYBLOCK takes the reference's, and one on layer 0 drawn BYLAYER those of
// the reference's layer. Arcs stay three-point arcs where the
// reference keeps circles round (equal X and Y scales, its plane level);
// elsewhere they become line records following the ellipse or tilted curve
// they are drawn as.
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
#include <vector>

#include "dxfin/dxf_import.h"

constexpr int MAX_REFERENCES = 10000;

// A block reference (type 88) holds: point 1 the insertion point; point 2
// the X, Y and Z scales; attribute 2 the rotation in radians; attribute 1
// the number of its block name in the import's reference_names (the text
// store is not used, so its 2000 texts do not limit the references). A
// reference in a plane of its own, or one nested in references that its
// rotation and scales cannot follow, has points 3 to 5 more: the columns of
// its frame, the linear map that follows the rotation and the scales.
constexpr int REFERENCE_POINTS = 2;
constexpr int FRAMED_REFERENCE_POINTS = 5;

/// A linear map of drawing coordinates by the images of the three axes.
struct LinearMap {
  DxfVector x_column{1.0f, 0.0f, 0.0f};
  DxfVector y_column{0.0f, 1.0f, 0.0f};
  DxfVector z_column{0.0f, 0.0f, 1.0f};
};

/// The map applied to a vector.
DxfVector apply_map(const LinearMap& map, DxfVector v);

/// An entity's coordinate system as a map of drawing coordinates, whose Z
/// points the other way from the DXF Z its axes are given in.
LinearMap drawing_frame(const Ocs& ocs);

/// Where one reference puts its block: a point moves from the base point,
/// is scaled, rotated, taken through the frame (when there is one) and put
/// at the insertion point.
struct BlockPlacement {
  DxfVector base;
  DxfVector insertion;
  DxfVector scale{1.0f, 1.0f, 1.0f};
  float rotation = 0.0f;
  float sine = 0.0f;
  float cosine = 1.0f;
  bool framed = false;
  LinearMap frame;
  /// Seen from above, the copies are mirrored.
  bool mirrors = false;
  /// For the entities of the block drawn BYBLOCK.
  int colour = 1;
  int line_type = 0;
  /// For those on layer 0 drawn in their layer's colour and line type: the
  /// reference's layer's (the markers again for a reference in a block).
  int layer_colour = COLOUR_BY_DRAWN_LAYER;
  int layer_line_type = LINE_TYPE_BY_DRAWN_LAYER;
};

/// The block of that name (the first one defined), 0 for none. A name is
/// compared with its first 40 characters, as block names are kept.
int find_block(const DxfImport& import, std::string_view name);

/// The block of each of import.reference_names (find_block's answer, by
/// one table of the block names).
std::vector<int> blocks_of_reference_names(const DxfImport& import);

/// The number of the block name of the reference loaded in `reference`
/// (in import.reference_names), -1 for none.
int reference_name_index(const DxfImport& import, const Entity& reference);

/// The block name of the reference loaded in `reference`.
std::string_view reference_name(const DxfImport& import, const Entity& reference);

/// The placement of block b by the reference loaded in `reference`.
BlockPlacement block_placement(const DxfImport& import, int block, const Entity& reference);

/// Turns an entity of the block, loaded into `entity`, into its copy: a
/// mirroring placement exchanges types 5 and 7 and the second and third
/// points of a type 16 arc; an arc the placement does not keep round
/// becomes a line record; a nested reference combines its placement with
/// this one; every other point is moved from the base point, scaled,
/// rotated, taken through the frame and put at the insertion point.
void place_block_entity(Entity& entity, const BlockPlacement& placement);

void convert_blocks(DxfImport& import);
