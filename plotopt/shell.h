#pragma once
// The shell form of plotopt: optimizes the drawings named on the command
// line with the operations the menu program uses, writing progress and the
// pen-travel line of each drawing to `out`, warnings and failures to `err`,
// one line each.

#include <optional>
#include <ostream>
#include <string>

#include "plotopt/command_line.h"
#include "plotopt/pen_travel.h"

/// The exit status: 0 every drawing optimized whole, 1 a drawing failed or
/// lost part of itself at a store limit, 2 a usage error.
/// With progress_columns (err is a terminal of that width) the command
/// keeps a progress line unless -q is given.
int run_plot_shell(const PlotCommandLine& command, std::ostream& out, std::ostream& err,
                   std::optional<int> progress_columns = std::nullopt);

/// The pen-up travel and the pen changes before and after, which the menu
/// shows as its result: "FILE: pen travel 812.5 -> 301.0 (-63%), pen changes 12 -> 4".
std::string pen_travel_line(const std::string& file, const PenFigures& before, const PenFigures& after);
/// The line the shell writes after each drawing: pen_travel_line, then the
/// pen-down length, the pen lifts and the plot time before and after:
/// "..., pen down 29.0 -> 29.0, pen lifts 4 -> 4, plot time 4.8 s -> 4.8 s (-1%)".
std::string pen_figures_line(const std::string& file, const PenFigures& before, const PenFigures& after);
