// dxftrans: the eight-item menu without arguments, the shell form with them.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/out_of_memory.h"
#include "shell/shell_batch.h"
#include "console/text.h"
#include "store/drawing_store.h"
#include "platform/curses_terminal.h"
#include "platform/machine.h"
#include "translator/command_line.h"
#include "translator/dxf_form_choice.h"
#include "translator/menu.h"
#include "translator/shell.h"

namespace {
// Follows the link that Linux keeps to the running program, so the result depends neither on the
// current folder nor on how the program was called. On an error the empty string makes the
// template search skip the folders beside the program.
std::string executable_directory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

/// The menu program in the terminal. What it has to say after the screen
/// is gone goes to standard error once the terminal is given back.
int run_menu_program() {
  // Both environment settings are checked before the terminal is opened, so their messages reach
  // an ordinary screen. They end with exit code 2, as a form clash does; a missing terminal or
  // memory gives 1.
  if (const std::string problem = drive_map_problem(profile_from_environment().drive_map); !problem.empty()) {
    std::cerr << "dxftrans: " << printable_text(problem) << "\n";
    return 2;
  }
  DxfForm dxf_form;
  if (const std::string problem =
          dxf_form_from_environment(std::getenv("PLANCRAFT_DXF"), std::getenv("PLANCRAFT_UNITS"), dxf_form);
      !problem.empty()) {
    std::cerr << "dxftrans: " << printable_text(problem) << "\n";
    return 2;
  }
  // Both variables outlive the block below. Its end destroys the Translator, store, console and
  // machine and then the terminal, and only after that are the messages printed.
  StartupEnd end = StartupEnd::READY;
  std::string startup_problem;
  {
    std::string error;
    const std::unique_ptr<Terminal> terminal = open_curses_terminal(error);
    if (!terminal) {
      std::cerr << "dxftrans: " << error << "\n";
      return 1;
    }
    Machine machine(profile_from_environment(), *terminal);
    Console console(machine);
    DrawingStore store;
    Translator translator(console, store);
    translator.dxf_form = dxf_form;
    translator.written_files.report = &std::cerr;
    translator.installed = InstalledFiles{executable_directory(), PLANCRAFT_DATA_DIR};
    // If memory runs out inside the call, the assignment to end never happens and it would still
    // say READY, so it is set here.
    if (ran_out_of_memory(console, [&] { end = run_dxftrans(translator); })) end = StartupEnd::NO_MEMORY;
    machine.present();
    startup_problem = std::move(translator.startup_problem);
  }
  if (end == StartupEnd::FORM_CLASH) {
    std::cerr << "dxftrans: " << printable_text(startup_problem) << "\n";
    return 2;
  }
  if (end == StartupEnd::NO_MEMORY) {
    std::cerr << "dxftrans: Not enough memory is available.\n";
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // The guard surrounds both forms, so running out of memory outside the menu's own check is also
  // told on standard error.
  return run_telling_out_of_memory("dxftrans", std::cerr, [&] {
    if (arguments.empty()) return run_menu_program();
    const InstalledFiles installed{executable_directory(), PLANCRAFT_DATA_DIR};
    return run_shell(parse_command_line(arguments), installed, std::cout, std::cerr, standard_error_terminal_columns());
  });
}
