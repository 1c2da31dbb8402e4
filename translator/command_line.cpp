/*
 * Turns the shell arguments of dxftrans into a CommandLine and supplies the help text. The option
 * table drives parse_options, which yields operands, recognised options and possibly an error;
 * each option then goes to the shared batch handling or to the switch that fills the matching
 * field. Errors meet in usage_error, where the first one stays because later checks write only
 * while it is empty. The check of files against outputs comes last, and only for a command that is
 * otherwise valid and asks for neither help nor version.
 */
#include "translator/command_line.h"

#include <cstdint>
#include <limits>

#include "shell/shell_files.h"
#include "shell/shell_options.h"

namespace {
// These ids tie a row of OPTIONS to its case in parse_command_line. Rows are matched by id, not by
// position, so the two orders may differ. A new option needs an id, a row and a case.
enum Option {
  OUTPUT, DIRECTORY, TEMPLATE, DXF, UNITS, TWO_D, THREE_D, QUIET, LARGE, MAX_ENTITIES, VISIBLE_ONLY, JOBS, RECURSIVE,
  REPORT, HELP, VERSION
};

// A 0 in the second place means that there is no one-letter form, and a closing true means that
// the option takes a value. The rows for jobs, recursive and report come from helper functions
// that are given only this program's ids.
constexpr OptionRule OPTIONS[] = {
    {OUTPUT, 'o', "output", true},  {DIRECTORY, 'd', "directory", true}, {TEMPLATE, 0, "template", true},
    {DXF, 0, "dxf", true},          {UNITS, 0, "units", true},
    {TWO_D, 0, "2d"},               {THREE_D, 0, "3d"},                   {QUIET, 'q', "quiet"},
    {LARGE, 0, "large"},            jobs_option(JOBS),                    recursive_option(RECURSIVE),
    report_option(REPORT),          {HELP, 'h', "help"},                  {VERSION, 0, "version"},
    {MAX_ENTITIES, 0, "max-entities", true}, {VISIBLE_ONLY, 0, "visible-only"},
};
// Tells take_batch_option which of this program's ids are the batch ones; they must be the same
// ids as in the three helper rows above.
constexpr BatchOptionIds BATCH_OPTIONS{JOBS, RECURSIVE, REPORT};

/// A whole number from 1 to the most a store numbers; 0 for anything else.
int32_t entity_count_of(const std::string& text) {
  // Ten digits reach at most 9999999999, so the int64_t sum below cannot overflow. Leading zeros
  // count towards the ten: 0000000005 is 5, but one more zero in front makes it 0.
  if (text.empty() || text.size() > 10) return 0;
  int64_t value = 0;
  for (const char c : text) {
    // Signs, spaces and points are refused too, so "+5" and "1e6" both give 0.
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  // The strict comparison leaves out 2147483647 itself, so 2147483646 is the largest count
  // accepted and the cast loses nothing.
  return value >= 1 && value < std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(value) : 0;
}

// The message names the option by option.spelled, which carries the full long name even for a
// shortened option: --un with an empty value is reported as --units.
std::string refused_value(const GivenOption& option, std::string_view values) {
  return "option " + option.spelled + " takes " + std::string(values) + ", not \"" + option.value + "\"";
}
}  // namespace

// The options are applied in the order of parsed.options and a later one overwrites an earlier:
// --3d followed by --2d leaves three_d false. An error does not end the loop, so the remaining
// fields are still filled in.
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parse_options(OPTIONS, arguments);
  CommandLine command;
  command.files = parsed.operands;
  // Starting from the parser's own error gives it precedence over every message composed below.
  command.usage_error = parsed.error;
  for (const GivenOption& option : parsed.options) {
    // A true result means that the option has been dealt with, which is why the switch has no case
    // for JOBS, RECURSIVE or REPORT.
    if (take_batch_option(option, BATCH_OPTIONS, command.batch, command.usage_error)) continue;
    switch (option.id) {
      case OUTPUT:
        command.output = option.value;
        // An empty value leaves output looking just as it does without -o; the flag keeps the two
        // apart for the check at the end.
        command.output_given = true;
        break;
      case DIRECTORY:
        command.directory = option.value;
        command.directory_given = true;
        break;
      case TEMPLATE: command.template_path = option.value; break;
      case DXF:
        // The name is looked up first in this condition because the call also sets the release;
        // with the operands swapped, an earlier error would skip it.
        if (!dxf_release_named(option.value, command.dxf_form.release) && command.usage_error.empty()) {
          command.usage_error = refused_value(option, DXF_RELEASE_VALUES);
        }
        break;
      case UNITS:
        // No value in units stands both for an unknown name and for an option never given, so the
        // error has to be recorded here, where the two can still be told apart.
        command.dxf_form.units = dxf_unit_named(option.value);
        if (!command.dxf_form.units && command.usage_error.empty()) {
          command.usage_error = refused_value(option, DXF_UNIT_VALUES);
        }
        break;
      case TWO_D: command.three_d = false; break;
      case THREE_D: command.three_d = true; break;
      case QUIET: command.quiet = true; break;
      case LARGE: command.large = true; break;
      case VISIBLE_ONLY: command.visible_only = true; break;
      case MAX_ENTITIES:
        // 0 can serve as the mark of a refused value because no accepted count is 0.
        command.most_entities = entity_count_of(option.value);
        if (command.most_entities == 0 && command.usage_error.empty()) {
          command.usage_error = refused_value(option, "a whole number of entities from 1 to 2147483646");
        }
        break;
      case HELP: command.help = true; break;
      case VERSION: command.version = true; break;
    }
  }
  if (!command.usage_error.empty()) return command;
  // Help and version need no FILE, so they return before the check that would report its absence.
  if (command.help || command.version) return command;
  // These rules span several options: a FILE must be given, -o takes just one, -o and -d exclude
  // each other, and neither may be empty. An empty result means that the command is valid.
  command.usage_error = output_usage_error(command.files, {command.output, command.output_given, command.directory,
                                                           command.directory_given, command.batch.report});
  return command;
}

// The batch options' lines are spliced in between two runs of literals, and 19 is the column at
// which the descriptions start. The default of 10000000 is typed into the text, so a change to
// DEFAULT_MOST_ENTITIES has to be repeated here.
std::string usage_text() {
  return "Usage: dxftrans [--2d|--3d] [-o OUTPUT | -d DIRECTORY] [--template FILE] [--dxf R12]\n"
         "                [--units UNIT] [-q] [--large] [--max-entities N] [--visible-only]\n"
         "                [-j N] [-r] [--report FILE] FILE...\n"
         "Translates Plancraft drawings to DXF files and DXF files to drawings.\n"
         "Without arguments dxftrans shows its menu.\n"
         "\n"
         "  FILE             a drawing (.PL2, .PL3, .VX1) becomes a DXF file; a .DXF file\n"
         "                   becomes a drawing (.PL2, or .PL3 with --3d); - reads standard\n"
         "                   input (with -o), a DXF file or a drawing by its first line\n"
         "  --2d, --3d       the kind of drawing a DXF file becomes, and that standard\n"
         "                   input holds (default --2d)\n"
         "  -o, --output=OUTPUT  the output file (one FILE only); - writes it to standard\n"
         "                   output\n"
         "  -d, --directory=DIRECTORY  put the outputs in DIRECTORY (default: beside\n"
         "                   each FILE)\n"
         "  --template=FILE  the DXF header template (default: DXFHEAD.SYS in the\n"
         "                   current directory, else the one installed with dxftrans)\n"
         "  --dxf=R12        DXF files as current programs read them: AC1009 with the\n"
         "                   texts and layer names in code page 1252 (ANSI_1252), a\n"
         "                   character it lacks as \\U+XXXX (default: AC1004 in the\n"
         "                   drawing's own code page 437, as the CAD program reads it)\n"
         "  --units=UNIT     declare the drawing's unit in the DXF files written: mm, cm,\n"
         "                   m, in or ft ($INSUNITS, $MEASUREMENT); nothing is scaled\n"
         "  -q, --quiet      no progress lines\n"
         "  --large          size the drawing store to each FILE instead of the DOS\n"
         "                   machine's memory, so a file of any size translates whole;\n"
         "                   such a drawing may be larger than the CAD program loads:\n"
         "                   breakpl splits it into parts it loads\n"
         "  --max-entities=N with --large, the most entities a DXF file's drawing may\n"
         "                   grow to (default 10000000, and five points each): a file\n"
         "                   whose arrays or blocks would make more is not translated\n"
         "  --visible-only   leave out the entities of a DXF file that lie on layers\n"
         "                   that are off or frozen (they are kept and counted unless\n"
         "                   this is given)\n" +
         batch_usage_lines("drawings and DXF files", 19) +
         "  -h, --help       this text\n"
         "  --version        the version\n"
         "\n"
         "Long options may be shortened to any beginning that names one of them.\n"
         "An existing output is replaced only once the new one is complete. Exit\n"
         "status: 0 every file translated whole, 1 a file failed or lost entities,\n"
         "points or texts at a store limit (what fit is written), 2 the arguments\n"
         "are wrong (two FILEs that would write one output among them).\n";
}
