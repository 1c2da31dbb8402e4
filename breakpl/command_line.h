#pragma once
// The shell form of breakpl:
//   breakpl [-q] [-d DIRECTORY] [-j N] [-r] [--report FILE] FILE...

#include <string>
#include <vector>

#include "shell/shell_batch.h"

struct BreakplCommand {
  bool quiet = false;
  std::string directory;  // -d: the parts go there, else beside each FILE
  /// -j, -r and --report.
  BatchOptions batch;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  /// Empty, or why the arguments are not a valid command (exit status 2).
  std::string usage_error;
};

BreakplCommand parse_breakpl_command(const std::vector<std::string>& arguments);

/// The text of --help.
std::string breakpl_usage_text();
