#pragma once
// Removing entities from the drawing store, as the block conversion removes
// the references it has expanded: the entity's points, its text and its
// record go, and everything stored after them moves down, so the store
// stays as if the entity had never been stored.
//
// An entity "carries a text" when its type is text-carrying and its text
// index names a stored text (a text refused by a full text store leaves an
// index past the stored ones); a mesh header has no points of its own.

#include <cstdint>
#include <vector>

#include "store/drawing_store.h"

/// Removes entity n: every later point moves down by its point count, a
/// text it carries is cut out of the text store (later texts move down one
/// index), and every later record moves down one number, with its first
/// point index lowered by the point count and, when a text went, its text
/// index by one. Numbers outside 1 to the entity count change nothing.
void delete_entity(DrawingStore& store, int32_t entity);

/// Whether delete_entity would cut a text out of the store for entity n now.
bool entity_carries_text(DrawingStore& store, int32_t entity);

/// An entity to remove, with whether it carried a text when it was chosen.
struct EntityRemoval {
  int32_t entity = 0;
  bool carries_text = false;
};

/// Leaves the store exactly as delete_entity would, called for each entity
/// in ascending order at the moment it was chosen, with the entities stored
/// after that moment already in place: one pass over the store instead of
/// one per entity. The removals must be in ascending order of number.
void delete_entities(DrawingStore& store, const std::vector<EntityRemoval>& removals);
