#pragma once
// The state of the break utility as a program in the terminal: its console,
// the input drawing chosen at the input prompt and the part number of the
// output prompts.

#include <string>
#include <unordered_set>

#include "console/console.h"
#include "console/text_console.h"
#include "console/written_files.h"

struct Breakpl {
  explicit Breakpl(Console& program_console) : console(program_console), text(program_console) {}

  Console& console;
  /// The run time's plain console: no attributes, 7 on 0.
  TextConsole text;
  /// The DOS name of the input drawing and its extension from its period on.
  std::string input_name;
  std::string input_extension;
  /// Raised before every output prompt, from 0 for each input drawing.
  int part_number = 0;
  /// The files no part of the drawing may replace: the input and the parts
  /// written from it so far, each as file_identity gives it.
  std::unordered_set<std::string> kept_files;
  /// The parts written in this run, each once.
  WrittenFiles written_files{"breakpl"};
  /// What the last drawing split gave, shown below the input prompt until
  /// the next drawing is split; empty: nothing.
  std::string result_line;
};
