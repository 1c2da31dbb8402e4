/*
 * Turns the arguments of dxftrans into a CommandLine in one pass from left to right, then checks
 * how the options combine. An unknown option or a missing value ends the pass at once with
 * usage_error set, leaving the later arguments unread. A repeated option overwrites its earlier
 * value, while files collect in the order given. The caller has to look at usage_error before it
 * uses the other fields.
 */
#include "translator/command_line.h"

namespace {
// An option added here also needs a branch in parse_command_line that stores its value, or the
// value is consumed and dropped.
bool takes_value(const std::string& option) {
  return option == "-o" || option == "-d" || option == "--template";
}
}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine command;
  bool only_files = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and an empty argument count as files, and after "--" so does everything: "--",
    // "-odd.pl2" gives the file -odd.pl2.
    if (only_files || argument.empty() || argument[0] != '-' || argument == "-") {
      command.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      only_files = true;
    } else if (takes_value(argument)) {
      if (i + 1 >= arguments.size()) {
        command.usage_error = "option " + argument + " needs a value";
        return command;
      }
      // The next argument is the value whatever it looks like, so "-o -" sets the output to "-"
      // and does not add a file.
      const std::string& value = arguments[++i];
      if (argument == "-o") {
        command.output = value;
        // The flag tells an empty value from an option that was not given; the checks after the
        // loop need the difference.
        command.output_given = true;
      }
      if (argument == "-d") {
        command.directory = value;
        command.directory_given = true;
      }
      if (argument == "--template") command.template_path = value;
    } else if (argument == "--2d") {
      command.three_d = false;
    } else if (argument == "--3d") {
      command.three_d = true;
    } else if (argument == "-q" || argument == "--quiet") {
      command.quiet = true;
    } else if (argument == "--large") {
      command.large = true;
    } else if (argument == "-h" || argument == "--help") {
      command.help = true;
    } else if (argument == "--version") {
      command.version = true;
    } else {
      command.usage_error = "unknown option " + argument;
      return command;
    }
  }
  // Help and version need no FILE and skip the combination checks, but an error found during the
  // pass still wins: "--help -x" reports the unknown option.
  if (command.help || command.version) return command;
  if (command.files.empty()) {
    command.usage_error = "no FILE given";
  } else if ((command.output_given && command.output.empty()) || (command.directory_given && command.directory.empty())) {
    command.usage_error = "an empty name is no output";
  } else if (command.output_given && command.directory_given) {
    command.usage_error = "-o and -d exclude each other";
  } else if (command.output_given && command.files.size() > 1) {
    command.usage_error = "-o takes one FILE only";
  }
  return command;
}

// The options are listed by hand, so a change to the parser has to be repeated here.
std::string usage_text() {
  return "Usage: dxftrans [--2d|--3d] [-o OUTPUT | -d DIRECTORY] [--template FILE] [-q] [--large] FILE...\n"
         "Translates Plancraft drawings to DXF files and DXF files to drawings.\n"
         "Without arguments dxftrans shows its menu.\n"
         "\n"
         "  FILE             a drawing (.PL2, .PL3, .VX1) becomes a DXF file; a .DXF file\n"
         "                   becomes a drawing (.PL2, or .PL3 with --3d)\n"
         "  --2d, --3d       the kind of drawing a DXF file becomes (default --2d)\n"
         "  -o OUTPUT        the output file (one FILE only); - writes it to standard output\n"
         "  -d DIRECTORY     put the outputs in DIRECTORY (default: beside each FILE)\n"
         "  --template FILE  the DXF header template (default: DXFHEAD.SYS in the\n"
         "                   current directory, else the one installed with dxftrans)\n"
         "  -q, --quiet      no progress lines\n"
         "  --large          size the drawing store to each FILE instead of the DOS\n"
         "                   machine's memory, so a file of any size translates whole;\n"
         "                   such a drawing may be larger than the CAD program loads:\n"
         "                   breakpl splits it into parts it loads\n"
         "  -h, --help       this text\n"
         "  --version        the version\n"
         "\n"
         "An existing output is replaced only once the new one is complete. Exit\n"
         "status: 0 every file translated whole, 1 a file failed or lost entities,\n"
         "points or texts at a store limit (what fit is written), 2 the arguments\n"
         "are wrong (two FILEs that would write one output among them).\n";
}
