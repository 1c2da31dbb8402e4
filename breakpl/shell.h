#pragma once
// The shell form of breakpl: splits the files named on the command line with
// the same splitter as the screen form, writing host files beside each input
// or into the directory given, one line per part to `out` and warnings and
// failures to `err`, one line each.

#include <optional>
#include <ostream>

#include "breakpl/command_line.h"

/// The exit status: 0 every file split, 1 a file failed, 2 a usage error.
/// With progress_columns (err is a terminal of that width) the command
/// keeps a progress line unless -q is given.
int run_breakpl_shell(const BreakplCommand& command, std::ostream& out, std::ostream& err,
                      std::optional<int> progress_columns = std::nullopt);
