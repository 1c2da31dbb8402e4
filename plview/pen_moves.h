#pragma once
// The pen-up moves of a plotter that draws the drawing in its stored order,
// as plotopt measures them: from the last point of each entity to the first
// point of the next. Shown beside the drawing, they let an order be seen
// and two orders compared.

#include <vector>

#include "dxf/geometry.h"
#include "store/drawing_store.h"

struct TravelMove {
  ChainPoint from;
  ChainPoint to;
};

/// Entities without points of their own (mesh headers) are passed over;
/// a move of no length is left out.
std::vector<TravelMove> pen_up_moves(DrawingStore& store);

/// The sum of the moves' lengths in plan, in drawing units.
double pen_up_travel(const std::vector<TravelMove>& moves);
