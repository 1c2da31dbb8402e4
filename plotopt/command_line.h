#pragma once
// The shell form of plotopt:
//   plotopt [-o OUTPUT | -d DIRECTORY] [-q] [--large] [--reverse | --tour]
//           [--budget SECONDS] [--merge] [--speeds UP,DOWN,LIFT,CHANGE] [-j N] [-r] [--report FILE] FILE...

#include <string>
#include <vector>

#include "shell/shell_batch.h"
#include "plotopt/pen_travel.h"

struct PlotCommandLine {
  std::string output;     // -o, one FILE only; "-" standard output
  std::string directory;  // -d
  bool quiet = false;
  /// The store sized to each input instead of the DOS machine's memory.
  bool large = false;
  /// Line records may be drawn backwards.
  bool reverse = false;
  /// Each group's order improved further (--tour), within a budget of
  /// seconds of this machine (--budget; below 0 the default).
  bool tour = false;
  double budget_seconds = -1.0;
  /// Touching line records written as one.
  bool merge = false;
  /// The plotter of the plot-time estimate.
  PlotterSpeeds speeds;
  /// -j, -r and --report.
  BatchOptions batch;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  /// -o or -d was given (an empty value is a usage error).
  bool output_given = false;
  bool directory_given = false;
  /// Empty, or why the arguments are not a valid command (exit status 2).
  std::string usage_error;
};

PlotCommandLine parse_plot_command_line(const std::vector<std::string>& arguments);

/// The text of --help.
std::string plot_usage_text();
