#pragma once
// What a plotter does between entities, for the report after each drawing:
// the pen-up travel from the end of each entity to the start of the next
// and the number of pen (colour) changes, over a sequence of entities.

#include <cstdint>
#include <vector>

#include "plotopt/plot_store.h"

struct PenTravel {
  /// In drawing units.
  double travel = 0.0;
  int64_t pen_changes = 0;
};

/// Over the entities in sequence; an entity whose reversed entry is set is
/// drawn from its last point to its first (reversed may be empty).
PenTravel measure_pen_travel(PlotStore& store, const std::vector<int32_t>& sequence,
                             const std::vector<uint8_t>& reversed);
/// Over the entities in store order, as the input file has them.
PenTravel measure_stored_pen_travel(PlotStore& store);
