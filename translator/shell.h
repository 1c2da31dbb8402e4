#pragma once
// The shell form of dxftrans: translates the files named on the command
// line with the batch path of the menu, writing progress to `out` and
// warnings and failures to `err`, one line each.

#include <optional>
#include <ostream>
#include <string>

#include "translator/command_line.h"
#include "translator/installed_template.h"

/// The exit status: 0 every file translated, 1 a file failed, 2 a usage
/// error. With progress_columns (err is a terminal of that width) the
/// command keeps a progress line unless -q is given.
int run_shell(const CommandLine& command, const InstalledFiles& installed, std::ostream& out, std::ostream& err,
              std::optional<int> progress_columns = std::nullopt);
