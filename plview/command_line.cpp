/*
 * Turns plview's arguments into one PlviewCommand and supplies the usage text. parse_options
 * matches the arguments against the OPTIONS table, a switch copies the options it returns into the
 * command, and the operands are then checked for exactly one FILE. Problems travel in usage_error,
 * where an empty string means a valid command; nothing is printed here.
 */
#include "plview/command_line.h"

#include "shell/shell_options.h"

namespace {
enum Option { OUTPUT, INFO, JSON, TRAVEL, HELP, VERSION };

// The first field is the id that the switch in parse_plview_command tests, and a 0 in the second
// means there is no short letter. Only OUTPUT sets the fourth field, as it alone takes a value.
constexpr OptionRule OPTIONS[] = {
    {OUTPUT, 'o', "output", true}, {INFO, 0, "info"},   {JSON, 0, "json"},
    {TRAVEL, 0, "travel"},         {HELP, 'h', "help"}, {VERSION, 0, "version"},
};
}  // namespace

PlviewCommand parse_plview_command(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parse_options(OPTIONS, arguments);
  PlviewCommand command;
  command.usage_error = parsed.error;
  // An empty command.output is also what a command without -o has, so this flag tells "--output="
  // from no option at all.
  bool output_given = false;
  for (const GivenOption& option : parsed.options) {
    switch (option.id) {
      case OUTPUT:
        command.output = option.value;
        output_given = true;
        break;
      case INFO: command.info = true; break;
      // run_plview looks at json only within its info branch, so json has to set info as well.
      case JSON: command.json = command.info = true; break;
      case TRAVEL: command.travel = true; break;
      case HELP: command.help = true; break;
      case VERSION: command.version = true; break;
    }
  }
  // Returning here lets "plview --help" pass without a FILE, and keeps a parse error from being
  // replaced by one about the operands.
  if (!command.usage_error.empty() || command.help || command.version) return command;
  if (parsed.operands.empty()) {
    command.usage_error = "no FILE given";
  } else if (parsed.operands.size() > 1) {
    // operands[1] is the first surplus name: for A B C the message names B.
    command.usage_error = "one FILE at a time: " + parsed.operands[1] + " is one too many";
  } else if (output_given && command.output.empty()) {
    command.usage_error = "an empty name is no output";
  } else {
    // The file is set on this path alone, so it stays empty beside a usage error, help or version.
    command.file = parsed.operands.front();
  }
  return command;
}

std::string plview_usage_text() {
  return "Usage: plview [--travel] FILE\n"
         "       plview -o PICTURE.svg [--travel] FILE\n"
         "       plview --info [--json] FILE\n"
         "Shows a Plancraft drawing (.PL2, .PL3, .VX1) or a DXF file, which is read\n"
         "as dxftrans reads it into a drawing: in the terminal, as an SVG picture of\n"
         "what the DXF export writes, or as a summary.\n"
         "\n"
         "  -o, --output=PICTURE.svg  write the SVG picture (- for standard output)\n"
         "  --info         entities by record type, points, texts, layers, colours,\n"
         "                 line types, extents, and whether the DOS store holds it\n"
         "  --json         the summary as one JSON object (implies --info)\n"
         "  --travel       also the plotter's pen-up moves between the entities, in\n"
         "                 their stored order, as thin dashed lines\n"
         "  -h, --help     this text\n"
         "  --version      the version\n"
         "\n"
         "In the terminal: + and - or the wheel zoom (the wheel at the pointer),\n"
         "the arrows or a drag with the left button pan, 0 fits the drawing again,\n"
         "l lists the layers (Up, Down, Space to show or hide one, l or ESC to\n"
         "close), t shows or hides the texts, q or ESC ends.\n"
         "\n"
         "Long options may be shortened to any beginning that names one of them.\n"
         "Exit status: 0 done, 1 the file could not be read or the picture not\n"
         "written, 2 the arguments are wrong.\n";
}
