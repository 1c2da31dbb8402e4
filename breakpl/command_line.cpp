/*
 * Turns the shell arguments into a BreakplCommand and holds the help text. The option table drives
 * the shared parser, whose result is then sorted into batch options and the program's own.
 * Problems are not printed or thrown: they come back as text in usage_error, which the caller has
 * to look at before using the files.
 */
#include "breakpl/command_line.h"

#include <algorithm>

#include "shell/shell_options.h"

namespace {
enum Option { DIRECTORY, QUIET, JOBS, RECURSIVE, REPORT, HELP, VERSION };

// Each row gives the id, the short letter, the long name and whether a value follows; 0 stands for
// no short letter. A new option also needs a case in parse_breakpl_command and a line in the help
// text.
constexpr OptionRule OPTIONS[] = {
    {DIRECTORY, 'd', "directory", true},
    {QUIET, 'q', "quiet"},
    jobs_option(JOBS),
    recursive_option(RECURSIVE),
    report_option(REPORT),
    {HELP, 'h', "help"},
    {VERSION, 0, "version"},
};
constexpr BatchOptionIds BATCH_OPTIONS{JOBS, RECURSIVE, REPORT};
}  // namespace

BreakplCommand parse_breakpl_command(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parse_options(OPTIONS, arguments);
  BreakplCommand command;
  command.files = parsed.operands;
  command.usage_error = parsed.error;
  // Tells -d with an empty value from no -d at all, since directory is empty in both cases.
  bool directory_given = false;
  for (const GivenOption& option : parsed.options) {
    // The shared options are taken first; this call can also set usage_error.
    if (take_batch_option(option, BATCH_OPTIONS, command.batch, command.usage_error)) continue;
    switch (option.id) {
      case DIRECTORY:
        command.directory = option.value;
        directory_given = true;
        break;
      case QUIET: command.quiet = true; break;
      case HELP: command.help = true; break;
      case VERSION: command.version = true; break;
    }
  }
  // Help and version need no FILE, so they return before the operand checks, and an error already
  // found is not overwritten by a later one.
  if (!command.usage_error.empty() || command.help || command.version) return command;
  if (command.files.empty()) {
    command.usage_error = "no FILE given";
  } else if (directory_given && command.directory.empty()) {
    command.usage_error = "an empty name is no output";
  } else if (std::find(command.files.begin(), command.files.end(), "-") != command.files.end()) {
    command.usage_error = "standard input (-) cannot be split: the parts are named after their FILE";
  }
  return command;
}

std::string breakpl_usage_text() {
  return "Usage: breakpl [-q] [-d DIRECTORY] [-j N] [-r] [--report FILE] FILE...\n"
         "Splits each Plancraft drawing into parts that hold at most 2999 entities\n"
         "and about 9800 points, turning faces given by edges into faces given by\n"
         "their corners. Without arguments breakpl asks for the names on its screen.\n"
         "\n"
         "  FILE           a drawing; NAME.EXT is written as NAME1.EXT, NAME2.EXT, ...\n"
         "  -d, --directory=DIRECTORY  put the parts in DIRECTORY (default: beside\n"
         "                 each FILE)\n"
         "  -q, --quiet    no line per part\n" +
         batch_usage_lines("drawings (.PL2, .PL3)", 17) +
         "  -h, --help     this text\n"
         "  --version      the version\n"
         "\n"
         "Long options may be shortened to any beginning that names one of them.\n"
         "An existing part of the same name is replaced. Exit status: 0 every file\n"
         "split, 1 a file failed, 2 the arguments are wrong.\n";
}
