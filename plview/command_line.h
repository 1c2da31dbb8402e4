#pragma once
// The command line of plview:
//   plview [--travel] FILE                 the drawing in the terminal
//   plview -o FILE.svg [--travel] FILE     an SVG picture ("-o -": standard output)
//   plview --info [--json] FILE            a summary

#include <string>
#include <vector>

struct PlviewCommand {
  std::string file;
  /// -o: the SVG picture's path; empty when none is asked for.
  std::string output;
  bool info = false;
  bool json = false;
  bool travel = false;
  bool help = false;
  bool version = false;
  /// Empty, or why the arguments are not a valid command (exit status 2).
  std::string usage_error;
};

PlviewCommand parse_plview_command(const std::vector<std::string>& arguments);

/// The text of --help.
std::string plview_usage_text();
