// breakpl: the line prompts without arguments, the shell form with them.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "breakpl/breakpl.h"
#include "breakpl/command_line.h"
#include "breakpl/program.h"
#include "breakpl/shell.h"
#include "console/console.h"
#include "console/out_of_memory.h"
#include "shell/shell_batch.h"
#include "console/text.h"
#include "platform/curses_terminal.h"
#include "platform/machine.h"

namespace {
/// The program in the terminal. The screen goes when the terminal is given
/// back, so the last words of an ESC while writing are repeated after it.
int run_screen_program() {
  if (const std::string problem = drive_map_problem(profile_from_environment().drive_map); !problem.empty()) {
    std::cerr << "breakpl: " << printable_text(problem) << "\n";
    return 2;
  }
  BreakplEnd end = BreakplEnd::FINISHED;
  {
    std::string error;
    const std::unique_ptr<Terminal> terminal = open_curses_terminal(error);
    if (!terminal) {
      std::cerr << "breakpl: " << error << "\n";
      return 1;
    }
    Machine machine(profile_from_environment(), *terminal);
    Console console(machine);
    Breakpl program(console);
    program.written_files.report = &std::cerr;
    end = run_breakpl(program);
    machine.present();
  }
  if (end == BreakplEnd::TERMINATED) {
    std::cout << "PROGRAM TERMINATED.\n";
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return run_telling_out_of_memory("breakpl", std::cerr, [&] {
    if (arguments.empty()) return run_screen_program();
    return run_breakpl_shell(parse_breakpl_command(arguments), std::cout, std::cerr,
                             standard_error_terminal_columns());
  });
}
