// plotopt: the four-item menu without arguments, the shell form with them.

#include <iostream>
#include <string>
#include <vector>

#include "plotopt/command_line.h"
#include "plotopt/shell.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::cerr << "plotopt: the menu program is not built yet; see 'plotopt --help' for the shell form\n";
    return 2;
  }
  return run_plot_shell(parse_plot_command_line(arguments), std::cout, std::cerr);
}
