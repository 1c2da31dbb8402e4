#include "plotopt/command_line.h"

#include "console/shell_options.h"

namespace {
enum Option { OUTPUT, DIRECTORY, QUIET, LARGE, REVERSE, JOBS, RECURSIVE, REPORT, HELP, VERSION };

constexpr OptionRule OPTIONS[] = {
    {OUTPUT, 'o', "output", true}, {DIRECTORY, 'd', "directory", true}, {QUIET, 'q', "quiet"},
    {LARGE, 0, "large"},           {REVERSE, 0, "reverse"},              jobs_option(JOBS),
    recursive_option(RECURSIVE),   report_option(REPORT),                {HELP, 'h', "help"},
    {VERSION, 0, "version"},
};
constexpr BatchOptionIds BATCH_OPTIONS{JOBS, RECURSIVE, REPORT};
}  // namespace

PlotCommandLine parse_plot_command_line(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parse_options(OPTIONS, arguments);
  PlotCommandLine command;
  command.files = parsed.operands;
  command.usage_error = parsed.error;
  for (const GivenOption& option : parsed.options) {
    if (take_batch_option(option, BATCH_OPTIONS, command.batch, command.usage_error)) continue;
    switch (option.id) {
      case OUTPUT:
        command.output = option.value;
        command.output_given = true;
        break;
      case DIRECTORY:
        command.directory = option.value;
        command.directory_given = true;
        break;
      case QUIET: command.quiet = true; break;
      case LARGE: command.large = true; break;
      case REVERSE: command.reverse = true; break;
      case HELP: command.help = true; break;
      case VERSION: command.version = true; break;
    }
  }
  if (!command.usage_error.empty()) return command;
  if (command.help || command.version) return command;
  if (command.files.empty()) {
    command.usage_error = "no FILE given";
  } else if ((command.output_given && command.output.empty()) || (command.directory_given && command.directory.empty())) {
    command.usage_error = "an empty name is no output";
  } else if (command.output_given && command.directory_given) {
    command.usage_error = "-o and -d exclude each other";
  } else if (command.output_given && command.files.size() > 1) {
    command.usage_error = "-o takes one FILE only";
  } else if (command.output == "-" && command.batch.report == "-") {
    command.usage_error = "-o - and --report - both write to standard output";
  }
  return command;
}

std::string plot_usage_text() {
  return "Usage: plotopt [-o OUTPUT | -d DIRECTORY] [-q] [--large] [--reverse] [-j N] [-r]\n"
         "               [--report FILE] FILE...\n"
         "Rewrites two-dimensional Plancraft drawings (.PL2) for less pen travel: the\n"
         "entities grouped by layer and colour, each group chained by nearest start.\n"
         "Without arguments plotopt shows its menu.\n"
         "\n"
         "  FILE           a two-dimensional drawing; .PL3 drawings are refused\n"
         "  -o, --output=OUTPUT  the output drawing (one FILE only); it may name FILE\n"
         "                 itself; - writes it to standard output\n"
         "  -d, --directory=DIRECTORY  put the outputs in DIRECTORY as NAME_OPT.PL2\n"
         "                 (default: NAME_OPT.PL2 beside each FILE)\n"
         "  -q, --quiet    no progress or pen travel lines\n"
         "  --large        size the drawing store to each FILE instead of the DOS\n"
         "                 machine's memory, so a drawing of any size is optimized whole;\n"
         "                 such a drawing may be larger than the CAD program loads:\n"
         "                 breakpl splits it into parts it loads\n"
         "  --reverse      line records may be entered at either end and are then\n"
         "                 written backwards, for less pen travel\n" +
         batch_usage_lines("drawings (.PL2)", 17) +
         "  -h, --help     this text\n"
         "  --version      the version\n"
         "\n"
         "Long options may be shortened to any beginning that names one of them.\n"
         "Environment: PLOTOPT_REVERSE=1 turns --reverse on, in the menu program too.\n"
         "\n"
         "After each drawing a line gives the pen-up travel (drawing units) and the\n"
         "pen changes before and after. An output is replaced only when it is\n"
         "complete. Exit status: 0 every drawing optimized whole, 1 a drawing failed\n"
         "or lost entities or texts at a store limit (what fit is written), 2 the\n"
         "arguments are wrong (two FILEs that would write one output among them).\n";
}
