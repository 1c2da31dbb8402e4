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

/// The line written after each drawing, which the menu shows as its result:
/// "FILE: pen travel 812.5 -> 301.0 (-63%), pen changes 12 -> 4".
std::string pen_travel_line(const std::string& file, const PenTravel& before, const PenTravel& after);
