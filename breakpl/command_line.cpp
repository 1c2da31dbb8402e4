/*
 * Reads the shell arguments in one pass from left to right into a BreakplCommand, and holds the
 * help text. Nothing is printed or opened here: a wrong command comes back as a filled
 * usage_error, beside whatever fields were set before it.
 */
#include "breakpl/command_line.h"

BreakplCommand parse_breakpl_command(const std::vector<std::string>& arguments) {
  BreakplCommand command;
  bool only_files = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument count as files, and so does everything after "--": "-- -q"
    // names a file "-q".
    if (only_files || argument.empty() || argument[0] != '-' || argument == "-") {
      command.files.push_back(argument);
    } else if (argument == "--") {
      only_files = true;
    } else if (argument == "-d") {
      if (i + 1 >= arguments.size()) {
        command.usage_error = "option -d needs a value";
        return command;
      }
      // The next argument is taken whatever it looks like, so "-d -q" sets the directory "-q". A
      // repeated -d replaces the earlier value.
      command.directory = arguments[++i];
    } else if (argument == "-q" || argument == "--quiet") {
      command.quiet = true;
    } else if (argument == "-h" || argument == "--help") {
      command.help = true;
    } else if (argument == "--version") {
      command.version = true;
    } else {
      command.usage_error = "unknown option " + argument;
      return command;
    }
  }
  // Help and version need no file. An empty argument list also ends with this error.
  if (!command.help && !command.version && command.files.empty()) command.usage_error = "no FILE given";
  return command;
}

std::string breakpl_usage_text() {
  return "Usage: breakpl [-q] [-d DIRECTORY] FILE...\n"
         "Splits each Plancraft drawing into parts that hold at most 2999 entities\n"
         "and about 9800 points, turning faces given by edges into faces given by\n"
         "their corners. Without arguments breakpl asks for the names on its screen.\n"
         "\n"
         "  FILE           a drawing; NAME.EXT is written as NAME1.EXT, NAME2.EXT, ...\n"
         "  -d DIRECTORY   put the parts in DIRECTORY (default: beside each FILE)\n"
         "  -q, --quiet    no line per part\n"
         "  -h, --help     this text\n"
         "  --version      the version\n"
         "\n"
         "An existing part of the same name is replaced. Exit status: 0 every file\n"
         "split, 1 a file failed, 2 the arguments are wrong.\n";
}
