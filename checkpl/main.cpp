// checkpl: the report screen and the two listings without arguments, the
// report as plain lines with --text.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "checkpl/command_line.h"
#include "checkpl/report_screen.h"
#include "console/console.h"
#include "console/out_of_memory.h"
#include "console/text.h"
#include "platform/curses_terminal.h"
#include "platform/host_ports.h"
#include "platform/machine.h"

namespace {
// The objects are built so that each refers to the one before it: the machine holds the terminal,
// the console the machine, the check the console. They are destroyed in reverse, so the terminal
// must stay declared first.
int run_report_program(const MachineProfile& profile) {
  std::string error;
  const std::unique_ptr<Terminal> terminal = open_curses_terminal(error);
  if (!terminal) {
    std::cerr << "checkpl: " << error << "\n"
              << "checkpl --text prints the report without a terminal.\n";
    return 1;
  }
  Machine machine(profile, *terminal);
  Console console(machine);
  SystemCheck check(console);
  run_system_check(check);
  // Brings the last screen up to date while the terminal is still open.
  machine.present();
  return 0;
}

int run_check_program(const std::vector<std::string>& arguments) {
  const CheckCommand command = parse_check_arguments(arguments);
  MachineProfile profile = profile_from_environment();
  // A faulty drive map ends the run with 2 before any drive is used; help and version requests
  // still get their answer.
  if (const std::string problem = drive_map_problem(profile.drive_map);
      !problem.empty() && !command.help && !command.version) {
    std::cerr << "checkpl: " << printable_text(problem) << "\n";
    return 2;
  }
  take_host_ports(profile);
  // Usage errors take this way too, so a mistyped command does not start the full-screen terminal.
  if (command.text || command.help || command.version || !command.usage_error.empty()) {
    return run_check_command(command, profile, std::cout, std::cerr);
  }
  return run_report_program(profile);
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return run_telling_out_of_memory("checkpl", std::cerr, [&] { return run_check_program(arguments); });
}
