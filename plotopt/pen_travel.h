#pragma once
// What a pen plotter does to draw a sequence of entities, for the report
// after each drawing and for the orders that must not make it worse: the
// pen-up travel from where one record ends to where the next begins, the
// pen-down length along the points of each record, the pen lifts (one per
// record drawn), the pen (colour) changes, and from these an estimate of
// the plot time. A record without points draws nothing: the pen neither
// travels to it nor changes for it.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plotopt/plot_store.h"

/// The plotter the time estimate assumes, overridden by --speeds. A pen
/// plotter of the drawing office: the pen moves up at 400 and down at 200
/// drawing units a second (a drawing unit taken as a millimetre on paper),
/// a lift and the lowering after it take 0.1 s, a pen change 4 s.
struct PlotterSpeeds {
  double pen_up = 400.0;
  double pen_down = 200.0;
  double lift_seconds = 0.1;
  double change_seconds = 4.0;
};

struct PenFigures {
  /// In drawing units.
  double pen_up_travel = 0.0;
  double pen_down_length = 0.0;
  int64_t pen_lifts = 0;
  int64_t pen_changes = 0;
  /// Travel and length at their speeds, plus the lifts and pen changes.
  double plot_seconds = 0.0;
};

/// Over the entities in sequence. An entity whose reversed entry is set is
/// drawn from its last point to its first; one whose joined entry is set
/// continues the record before it (--merge), so the pen is not lifted
/// before it. Either table may be empty (no entity reversed or joined).
PenFigures measure_pen_figures(PlotStore& store, std::span<const int32_t> sequence,
                               const std::vector<uint8_t>& reversed, const std::vector<uint8_t>& joined,
                               const PlotterSpeeds& speeds);
/// Over the entities in store order, as the input file has them.
PenFigures measure_stored_pen_figures(PlotStore& store, const PlotterSpeeds& speeds);

/// The pen-up travel alone, as measure_pen_figures counts it.
double measure_pen_up_travel(PlotStore& store, std::span<const int32_t> sequence,
                             const std::vector<uint8_t>& reversed);

/// The figures as named numbers, for a report that lists them (the shell
/// line, a JSON report): "pen_up_travel", "pen_down_length", "pen_lifts",
/// "pen_changes", "plot_seconds".
std::vector<std::pair<std::string, double>> pen_figure_fields(const PenFigures& figures);
