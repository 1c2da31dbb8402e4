#pragma once
// --merge: line records that follow one another in the written order and
// touch, one ending exactly on the point where the next begins, are
// written as one record, so the plotter draws them without lifting the
// pen. Records join only when the joined record draws what they drew:
// line records (type 1) of one stored layer, colour, line type and both
// attributes, a line type that is not negative (the DXF export draws a
// negative one as separate segments, which joining would pair otherwise),
// and at most 200 points in all, the most a record keeps.

#include "plotopt/optimizer.h"

/// Sets plot_joined for the order in plot_order and plot_reversed: an
/// entity continues the record written before it, its first point (its
/// last when reversed) left out as the one they share.
void plan_line_merges(Optimizer& optimizer);
