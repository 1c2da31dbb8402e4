// plotopt: the four-item menu without arguments, the shell form with them.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/out_of_memory.h"
#include "shell/shell_batch.h"
#include "console/text.h"
#include "platform/curses_terminal.h"
#include "platform/machine.h"
#include "plotopt/command_line.h"
#include "plotopt/menu.h"
#include "plotopt/shell.h"

namespace {
/// The menu program in the terminal. What it has to say after the screen
/// is gone goes to standard error once the terminal is given back.
int run_menu_program() {
  if (const std::string problem = drive_map_problem(profile_from_environment().drive_map); !problem.empty()) {
    std::cerr << "plotopt: " << printable_text(problem) << "\n";
    return 2;
  }
  OptimizerEnd end = OptimizerEnd::STOPPED;
  {
    std::string error;
    const std::unique_ptr<Terminal> terminal = open_curses_terminal(error);
    if (!terminal) {
      std::cerr << "plotopt: " << error << "\n";
      return 1;
    }
    Machine machine(profile_from_environment(), *terminal);
    Console console(machine);
    PlotStore store;
    Optimizer optimizer(console, store);
    optimizer.written_files.report = &std::cerr;
    read_optimizer_environment(optimizer);
    if (ran_out_of_memory(console, [&] { end = optimizer_menu(optimizer); })) end = OptimizerEnd::NO_MEMORY;
    machine.present();
  }
  if (end == OptimizerEnd::NO_MEMORY) {
    std::cerr << "plotopt: Not enough memory is available.\n";
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return run_telling_out_of_memory("plotopt", std::cerr, [&] {
    if (arguments.empty()) return run_menu_program();
    return run_plot_shell(parse_plot_command_line(arguments), std::cout, std::cerr, standard_error_terminal_columns());
  });
}
