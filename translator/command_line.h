#pragma once
// The shell form of dxftrans:
//   dxftrans [--2d|--3d] [-o OUTPUT | -d DIRECTORY] [--template FILE] [-q] FILE...

#include <string>
#include <vector>

struct CommandLine {
  bool three_d = false;  // --3d: a DXF input becomes a .PL3 drawing
  std::string output;     // -o, one FILE only
  std::string directory;  // -d
  std::string template_path;
  bool quiet = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  /// Empty, or why the arguments are not a valid command (exit status 2).
  std::string usage_error;
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

/// The text of --help.
std::string usage_text();
