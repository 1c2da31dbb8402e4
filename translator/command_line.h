#pragma once
// The shell form of dxftrans:
//   dxftrans [--2d|--3d] [-o OUTPUT | -d DIRECTORY] [--template FILE] [--dxf R12] [--units UNIT]
//            [-q] [--large] [--max-entities N] [--visible-only] [-j N] [-r] [--report FILE] FILE...

#include <cstdint>
#include <string>
#include <vector>

#include "dxfin/import_driver.h"
#include "shell/shell_batch.h"
#include "dxfout/dxf_form.h"

struct CommandLine {
  bool three_d = false;  // --3d: a DXF input becomes a .PL3 drawing
  std::string output;     // -o, one FILE only; "-" standard output
  std::string directory;  // -d
  std::string template_path;
  /// --dxf R12 and --units: the form of the DXF files written.
  DxfForm dxf_form;
  bool quiet = false;
  /// The store sized to each input instead of the DOS machine's memory.
  bool large = false;
  /// --max-entities: the bound of a DXF import's work under --large.
  int32_t most_entities = DEFAULT_MOST_ENTITIES;
  /// --visible-only: entities on layers that are off or frozen are left out.
  bool visible_only = false;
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

CommandLine parse_command_line(const std::vector<std::string>& arguments);

/// The text of --help.
std::string usage_text();
