#include "breakpl/edge_table.h"

#include <algorithm>

const Edge* EdgeTable::find(int64_t entity_number) const {
  // The first edge past the number; the one before it is the last that can match.
  const auto after = std::upper_bound(edges_.begin(), edges_.end(), entity_number,
                                      [](int64_t number, const Edge& edge) { return number < edge.entity_number; });
  if (after == edges_.begin()) return nullptr;
  const Edge& candidate = *(after - 1);
  return candidate.entity_number == entity_number ? &candidate : nullptr;
}
