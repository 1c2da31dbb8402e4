#pragma once
// Points of the curves the modern DXF entities describe (ellipses, splines,
// hatch boundaries, paragraph texts), in DXF world coordinates and double
// precision while they are computed; and the object coordinate system of an
// entity that lies in a plane of its own: its X and Y axes follow from its
// extrusion direction by the DXF arbitrary-axis rule.

#include <vector>

#include "dxfin/dxf_import.h"

struct WorldPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

WorldPoint operator+(WorldPoint a, WorldPoint b);
WorldPoint operator-(WorldPoint a, WorldPoint b);
WorldPoint operator*(double s, WorldPoint a);
double dot(WorldPoint a, WorldPoint b);
WorldPoint cross(WorldPoint a, WorldPoint b);
double length(WorldPoint a);
/// `a` divided by its length; (0, 0, 0) stays.
WorldPoint unit(WorldPoint a);
bool is_finite(WorldPoint a);

/// The axes of an object coordinate system, unit vectors in world terms.
struct ObjectAxes {
  WorldPoint x{1.0, 0.0, 0.0};
  WorldPoint y{0.0, 1.0, 0.0};
  WorldPoint z{0.0, 0.0, 1.0};
};

/// The arbitrary-axis rule: Z is the extrusion; X is world Y x Z when Z lies
/// within 1/64 of the world Z axis in X and Y, else world Z x Z; Y is Z x X.
/// An extrusion of length 0 (or not finite) counts as (0, 0, 1).
ObjectAxes object_axes(DxfVector extrusion);

/// A point given in the object coordinates of `axes`, in world terms.
WorldPoint to_world(const ObjectAxes& axes, WorldPoint object_point);

/// Stores a chain of world points as line records (type 1) on the
/// entity's layer and colour (those of the entity at hand): at most 200 points a
/// record, each record after the first starting on the last point of the
/// one before. Z is negated into drawing terms; points that repeat the one
/// before in single precision are passed over. A chain of fewer than two
/// points stores nothing. Returns the records stored; storing stops at the
/// first record the store refuses.
int store_world_chain(DxfImport& import, const std::vector<WorldPoint>& chain);

/// Whether the chain's points, in single precision, are all one point.
bool is_single_point(const std::vector<WorldPoint>& chain);

/// Counts an entity the import read but could not translate (no curve,
/// no text) among the entities not translated.
void count_entity_not_translated(DxfImport& import, std::string_view name);
