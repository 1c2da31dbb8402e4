/*
 * Turns the arguments of the plotopt command into a PlotCommandLine and supplies the help text.
 * The shared parser splits the arguments by the OPTIONS table; parse_plot_command_line then copies
 * each option into its field, leaving the batch options to take_batch_option and checking numbers
 * with read_number and read_speeds. A bad argument is reported through usage_error, where the
 * first error found stays, so the caller has to test that field before it relies on the others.
 */
#include "plotopt/command_line.h"

#include <charconv>
#include <cmath>

#include "shell/shell_files.h"
#include "shell/shell_options.h"

namespace {
// The ids tie the rows of OPTIONS to the cases in parse_plot_command_line; a new option needs a
// row, a case and a line in plot_usage_text.
enum Option {
  OUTPUT, DIRECTORY, QUIET, LARGE, REVERSE, TOUR, BUDGET, MERGE, SPEEDS, JOBS, RECURSIVE, REPORT, HELP, VERSION
};

// A row holds the id, the short letter (0 for none), the long name and whether the option takes a
// value.
constexpr OptionRule OPTIONS[] = {
    {OUTPUT, 'o', "output", true}, {DIRECTORY, 'd', "directory", true}, {QUIET, 'q', "quiet"},
    {LARGE, 0, "large"},           {REVERSE, 0, "reverse"},              {TOUR, 0, "tour"},
    {BUDGET, 0, "budget", true},   {MERGE, 0, "merge"},                  {SPEEDS, 0, "speeds", true},
    jobs_option(JOBS),             recursive_option(RECURSIVE),          report_option(REPORT),
    {HELP, 'h', "help"},           {VERSION, 0, "version"},
};
// Tells the shared batch code which of this program's ids stand for its three options.
constexpr BatchOptionIds BATCH_OPTIONS{JOBS, RECURSIVE, REPORT};

/// A plain decimal number (digits, a point, an exponent), finite; false for anything else.
bool read_number(std::string_view text, double& value) {
  // from_chars would accept a leading minus, so the sign is refused here; this is what keeps
  // budgets and plotter times from being negative.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so 2.5s fails at the s. from_chars also reads nan and inf,
  // which only isfinite turns away. On failure value may already have been overwritten.
  return error == std::errc() && stop == text.data() + text.size() && std::isfinite(value);
}

/// UP,DOWN,LIFT,CHANGE: two speeds above 0, two times of 0 or more.
bool read_speeds(std::string_view text, PlotterSpeeds& speeds) {
  // Collected apart, so that speeds stays unchanged unless all four numbers are good.
  double values[4] = {};
  for (int i = 0; i < 4; ++i) {
    // The fourth field takes all the remaining text, so in 400,200,0.1,4,5 it is 4,5 and
    // read_number refuses it at the comma. With three numbers the third search finds no comma and
    // fails.
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !read_number(text.substr(0, comma), values[i])) return false;
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  // Zero passes read_number and is allowed for the two times, but not for a speed.
  if (!(values[0] > 0.0 && values[1] > 0.0)) return false;
  speeds = {values[0], values[1], values[2], values[3]};
  return true;
}
}  // namespace

// Options are applied in the order the parser lists them, so a later one overwrites the value of
// an earlier one with the same id.
PlotCommandLine parse_plot_command_line(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parse_options(OPTIONS, arguments);
  PlotCommandLine command;
  command.files = parsed.operands;
  // The parser's own error goes in first and so outranks those found below.
  command.usage_error = parsed.error;
  for (const GivenOption& option : parsed.options) {
    // The batch ids have no case in the switch, so they must be taken before it.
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
      case TOUR: command.tour = true; break;
      case BUDGET:
        // Without --budget the field keeps its -1, which asks for the default, while --budget 0
        // stores a real budget of 0.
        if (!read_number(option.value, command.budget_seconds) && command.usage_error.empty()) {
          command.usage_error = "option " + option.spelled + " takes seconds (0 or more), not " + option.value;
        }
        break;
      case MERGE: command.merge = true; break;
      case SPEEDS:
        if (!read_speeds(option.value, command.speeds) && command.usage_error.empty()) {
          command.usage_error = "option " + option.spelled +
                                " takes UP,DOWN,LIFT,CHANGE (two speeds above 0, two times), not " + option.value;
        }
        break;
      case HELP: command.help = true; break;
      case VERSION: command.version = true; break;
    }
  }
  if (!command.usage_error.empty()) return command;
  // Help and version skip the check of files and outputs below, so --help is valid without a FILE.
  // An error in the options still comes before both.
  if (command.help || command.version) return command;
  command.usage_error = output_usage_error(command.files, {command.output, command.output_given, command.directory,
                                                           command.directory_given, command.batch.report});
  return command;
}

// Only the batch option lines are shared text; the rest is written out, so option names and
// default values here have to be kept in step with the code by hand.
std::string plot_usage_text() {
  return "Usage: plotopt [-o OUTPUT | -d DIRECTORY] [-q] [--large] [--reverse | --tour]\n"
         "               [--budget SECONDS] [--merge] [--speeds UP,DOWN,LIFT,CHANGE]\n"
         "               [-j N] [-r] [--report FILE] FILE...\n"
         "Rewrites two-dimensional Plancraft drawings (.PL2) for less pen travel: the\n"
         "entities grouped by layer and colour, each group chained by nearest start.\n"
         "Without arguments plotopt shows its menu.\n"
         "\n"
         "  FILE           a two-dimensional drawing; .PL3 drawings are refused;\n"
         "                 - reads standard input (with -o)\n"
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
         "                 written backwards, for less pen travel\n"
         "  --tour         improve each group's order further (2-opt and Or-opt moves);\n"
         "                 lines and curves may be drawn backwards; never longer than\n"
         "                 --reverse, no group longer than in the input\n"
         "  --budget=SECONDS  the time --tour may take, in seconds of work on a typical\n"
         "                 machine (default: 1 per 100000 entities); the same input and\n"
         "                 budget give the same output, however loaded the machine\n"
         "  --merge        touching line records of one layer, colour, line type and\n"
         "                 attributes written as one record, the pen not lifted between\n"
         "  --speeds=UP,DOWN,LIFT,CHANGE  the plotter of the plot-time estimate: pen-up\n"
         "                 and pen-down speeds (drawing units a second), the seconds of a\n"
         "                 lift and of a pen change (default: 400,200,0.1,4)\n" +
         batch_usage_lines("drawings (.PL2)", 17) +
         "  -h, --help     this text\n"
         "  --version      the version\n"
         "\n"
         "Long options may be shortened to any beginning that names one of them.\n"
         "Environment: PLOTOPT_REVERSE=1 turns --reverse on, PLOTOPT_TOUR=1 --tour,\n"
         "in the menu program too.\n"
         "\n"
         "After each drawing a line gives, before and after, the pen-up travel and\n"
         "the pen-down length (drawing units), the pen changes, the pen lifts and\n"
         "the estimated plot time. An output is replaced only when it is\n"
         "complete. Exit status: 0 every drawing optimized whole, 1 a drawing failed\n"
         "or lost entities or texts at a store limit (what fit is written), 2 the\n"
         "arguments are wrong (two FILEs that would write one output among them).\n";
}
