#pragma once
// The files a run of a menu program wrote. The screens say little when a
// file is written, so each one is named on standard error as soon as it is
// complete. While the screen is the program's, standard error is held and
// comes out once the terminal is given back (platform/terminal_restore.h),
// however the program ends: item "Stop", Ctrl-C or a signal. So the user
// always learns what the run produced.

#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "console/console.h"

struct WrittenFiles {
  explicit WrittenFiles(std::string_view program_name) : program(program_name) {}

  /// "dxftrans": the start of every line.
  std::string program;
  /// Where each line goes when its file is noted; none: the files are only kept.
  std::ostream* report = nullptr;
  /// Each file once, in the order they were first written.
  std::vector<std::string> names;
  std::unordered_set<std::string> noted;
};

/// Notes an output that was written whole: its host path, the file a user
/// opens outside the program, or its DOS name when the drives cannot tell
/// it. A file written again is noted once, where it was first written.
void note_written_file(Console& console, WrittenFiles& written, const std::string& dos_name);

/// "dxftrans: wrote NAME", its control bytes shown as \xNN.
std::string written_file_line(std::string_view program, const std::string& name);
