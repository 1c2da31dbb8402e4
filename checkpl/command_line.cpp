/*
 * Turns checkpl's arguments into a CheckCommand and carries that command out on the two streams it
 * is given. Parsing prints nothing: a mistake travels in usage_error, and run_check_command turns
 * it into a message and status 2. run_check_command does not read the text flag, so a caller that
 * wants the report screen must choose it beforehand; a command without flags gets the plain report
 * here.
 */
#include "checkpl/command_line.h"

#include "checkpl/text_report.h"
#include "shell/shell_options.h"
#include "console/console.h"
#include "platform/batch_terminal.h"
#include "platform/machine.h"

namespace {
constexpr const char* VERSION = "checkpl 0.1.0";
}  // namespace

CheckCommand parse_check_arguments(const std::vector<std::string>& arguments) {
  // Inside this function the enumerator VERSION hides the version string of the same name.
  enum Option { TEXT, HELP, VERSION };
  static constexpr OptionRule OPTIONS[] = {{TEXT, 0, "text"}, {HELP, 'h', "help"}, {VERSION, 0, "version"}};
  const ParsedArguments parsed = parse_options(OPTIONS, arguments);
  CheckCommand command;
  command.usage_error = parsed.error;
  for (const GivenOption& option : parsed.options) {
    switch (option.id) {
      case TEXT: command.text = true; break;
      case HELP: command.help = true; break;
      case VERSION: command.version = true; break;
    }
  }
  // An option error is kept over a stray operand, and of several operands only the first is named.
  if (command.usage_error.empty() && !parsed.operands.empty()) {
    command.usage_error = "unexpected argument " + parsed.operands.front();
  }
  return command;
}

std::string check_usage_text() {
  return "Usage: checkpl [--text]\n"
         "Reports what the machine offers the Plancraft programs: memory, ports, DOS\n"
         "version, expanded memory, processor, coprocessor, mouse, display adapter and\n"
         "the dates of PL.EXE, PL3.EXE and PLCR1.SYS in the current directory, then\n"
         "lists CONFIG.SYS and AUTOEXEC.BAT. Without arguments checkpl shows its\n"
         "report screen and the two listings in the terminal.\n"
         "\n"
         "  --text      the report as plain lines on standard output, with whether\n"
         "              the two start-up files were found (no terminal, so the mouse\n"
         "              shows as not installed)\n"
         "  -h, --help  this text\n"
         "  --version   the version\n"
         "\n"
         "Exit status: 0 done, 1 the report could not be shown or written,\n"
         "2 the arguments are wrong.\n";
}

int run_check_command(const CheckCommand& command, const MachineProfile& profile, std::ostream& out,
                      std::ostream& err) {
  // Tested before help, so --help with a stray operand ends with status 2 and no usage text.
  if (!command.usage_error.empty()) {
    err << "checkpl: " << command.usage_error << "\nTry 'checkpl --help' for more information.\n";
    return 2;
  }
  if (command.help) {
    out << check_usage_text();
  } else if (command.version) {
    out << VERSION << '\n';
  } else {
    BatchTerminal terminal;
    Machine machine(profile, terminal);
    Console console(machine);
    write_text_report(console, out);
  }
  // Buffered output may fail only when it is pushed out; without the flush a full disk could still
  // end in status 0.
  out.flush();
  if (!out) {
    err << "checkpl: the report could not be written to standard output\n";
    return 1;
  }
  return 0;
}
