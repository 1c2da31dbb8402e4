/*
 * Runs the plotopt command line: it turns the operands into a list of inputs with one output path
 * each, then optimizes them one by one through a batch runner. run_plot_shell does the work that
 * is common to the command, namely options, standard input, name clashes, store memory and the
 * report, and hands each drawing to a fresh PlotShell. There, run() calls optimize(), which
 * refuses unsuitable names, reads the drawing into the store, measures the pen, reorders, measures
 * again and saves. Console, optimizer and store are shared by the drawings, so the per-drawing
 * state has to be reset before each read.
 */
#include "plotopt/shell.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/out_of_memory.h"
#include "shell/shell_batch.h"
#include "shell/shell_files.h"
#include "shell/shell_inputs.h"
#include "shell/shell_report.h"
#include "console/status.h"
#include "console/text.h"
#include "format/file_kinds.h"
#include "store/drawing_writer.h"
#include "format/model_messages.h"
#include "platform/batch_terminal.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "plotopt/optimizer.h"
#include "plotopt/plot_message_texts.h"
#include "plotopt/pen_travel.h"
#include "plotopt/plot_order.h"
#include "plotopt/plot_reader.h"
#include "plotopt/plot_writer.h"
#include "plotopt/store_reservation.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* VERSION = "plotopt 0.1.0";
// Goes between the stem and the extension, so a derived output differs in name from its input even
// in the same folder: PART.PL2 gives PART_OPT.PL2.
constexpr const char* OUTPUT_SUFFIX = "_OPT";

// Changes the letters a to z only and leaves other bytes alone, so the result does not depend on
// the locale.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

/// The inputs a folder stands for under -r.
constexpr std::string_view INPUT_EXTENSIONS[] = {".pl2"};

/// -o, or NAME_OPT.PL2 beside the input or in -d (below it, the folders of
/// a walked input); lower case when the input's extension is.
std::string output_path(const PlotCommandLine& command, const ShellInput& input) {
  // Taken as typed, "-" included. The same path would come back for each input, which is why
  // run_plot_shell turns down -o with more than one input before it calls this.
  if (!command.output.empty()) return command.output;
  const fs::path path(input.path);
  const std::string extension = path.extension().string();
  // Only the extension decides: part.pl2 gives part_opt.pl2, while part.PL2 gives part_OPT.PL2.
  // The stem keeps its case in both, and a name without an extension gets the upper-case form.
  const bool lower_case = !extension.empty() && extension == ascii_lower(extension);
  std::string name = path.stem().string() + OUTPUT_SUFFIX + ".PL2";
  if (lower_case) name = path.stem().string() + ascii_lower(std::string(OUTPUT_SUFFIX) + ".PL2");
  // The subfolder keeps drawings of the same name from different walked folders apart under -d;
  // without it they would meet in one output.
  const fs::path folder =
      command.directory.empty() ? path.parent_path() : fs::path(command.directory) / input.subfolder;
  return (folder / name).string();
}

/// Why the command optimizes nothing: two inputs that would write one
/// output, an output that would replace another input, a report that would
/// replace either; empty when there is none.
std::string output_clash(const PlotCommandLine& command, const std::vector<std::string>& inputs,
                         const std::vector<std::string>& outputs) {
  // With -o there is at most one input by now, so the inputs and outputs are compared with each
  // other only when the names were derived.
  if (command.output.empty()) {
    if (const std::optional<OutputClash> clash = find_output_clash(inputs, outputs)) {
      const std::string& first = inputs[clash->first];
      const std::string& second = inputs[clash->second];
      return clash->same_output ? first + " and " + second + " would both write " + outputs[clash->first]
                                : "the output of " + first + " would replace " + second;
    }
  }
  // An output of "-" is no file a report could replace, so the report is then checked against the
  // inputs alone.
  return report_clash(command.batch, inputs, command.output == "-" ? std::vector<std::string>{} : outputs);
}

/// One figure of the pen before and after optimizing, null where the
/// drawing was not read.
template <typename Figure>
ReportRecord before_and_after(const DrawingOutcome& outcome, Figure figure) {
  ReportRecord record;
  // Both keys are written in either case, so a record has the same shape whether or not the
  // drawing was read. The figure's type picks the form at compile time: lengths and seconds as
  // reals, counts as whole numbers.
  for (const auto& [key, figures] : {std::pair{"before", &outcome.before}, std::pair{"after", &outcome.after}}) {
    if (!outcome.ran) {
      record.null(key);
    } else if constexpr (std::is_floating_point_v<decltype(figure(*figures))>) {
      record.real(key, figure(*figures));
    } else {
      record.number(key, figure(*figures));
    }
  }
  return record;
}

std::string one_decimal(double value) {
  std::string text;
  append_drawing_real_decimals(text, value, 1);
  return text;
}

/// The change from before to after in whole percent, "+12%", "-10%", "0%".
std::string percent_change(double before, double after) {
  // Nothing can be divided by a start of zero, so a rise from 0 also reads "0%".
  if (!(before > 0.0)) return "0%";
  // Worked on the unrounded figures: 812.5 to 301.0 is -511.5 / 812.5 = -62.95, shown as -63%. Two
  // values that print alike with one decimal can therefore still show a change, and one below half
  // a percent shows as "0%" without a sign.
  const long percent = std::lround((after - before) / before * 100.0);
  return (percent > 0 ? "+" : "") + std::to_string(percent) + "%";
}
}  // namespace

std::string pen_travel_line(const std::string& file, const PenFigures& before, const PenFigures& after) {
  return file + ": pen travel " + one_decimal(before.pen_up_travel) + " -> " + one_decimal(after.pen_up_travel) +
         " (" + percent_change(before.pen_up_travel, after.pen_up_travel) + "), pen changes " +
         std::to_string(before.pen_changes) + " -> " + std::to_string(after.pen_changes);
}

// Extends pen_travel_line rather than building its own start, so a change to the wording there
// shows up in both the menu's and the shell's line.
std::string pen_figures_line(const std::string& file, const PenFigures& before, const PenFigures& after) {
  return pen_travel_line(file, before, after) + ", pen down " + one_decimal(before.pen_down_length) + " -> " +
         one_decimal(after.pen_down_length) + ", pen lifts " + std::to_string(before.pen_lifts) + " -> " +
         std::to_string(after.pen_lifts) + ", plot time " + one_decimal(before.plot_seconds) + " s -> " +
         one_decimal(after.plot_seconds) + " s (" + percent_change(before.plot_seconds, after.plot_seconds) + ")";
}

namespace {

/// One drawing's optimizing: its lines go to out and err.
struct PlotShell {
  const PlotCommandLine& command;
  std::ostream& out;
  std::ostream& err;
  Console& console;
  Optimizer& optimizer;
  FileReport report;
  /// The scratch copy of standard input, which messages call so; empty
  /// when no FILE is "-".
  std::string standard_input_copy = {};

  // Returns a reference, hence the static string: a local one would be gone before the caller used
  // it.
  const std::string& shown(const std::string& file) const {
    static const std::string standard_input = "standard input";
    return !standard_input_copy.empty() && file == standard_input_copy ? standard_input : file;
  }

  /// A failure line; the first is the file's reason in the report, unless
  /// a drawing written without what the store could not hold then fails.
  bool fail(const std::string& file, const std::string& why, FileStatus status = FileStatus::FAILED) {
    err << "plotopt: " << printable_text(shown(file)) << ": " << printable_text(why) << '\n';
    if (report.reason.empty() || (report.status == FileStatus::PARTIAL && status != FileStatus::PARTIAL)) {
      report.reason = why;
      report.status = status;
    }
    // The constant false lets a caller write the line and leave with a failure in one return
    // statement.
    return false;
  }
  bool refuse(const std::string& file, const std::string& why) { return fail(file, why, FileStatus::REFUSED); }

  /// The drawing optimized, with its object of the report when one is asked.
  FileOutcome run(const std::string& input, const std::string& output) {
    // shown() changes only the scratch copy's path, so a difference means standard input, which
    // the report names "-" instead of a path that exists only during the command.
    report.input = shown(input) == input ? input : "-";
    report.output = output;
    // The optimizer outlives the drawing. Without this reset, a drawing refused before it is read
    // would report the pen figures of the one before it.
    optimizer.last_drawing = DrawingOutcome{};
    FileOutcome outcome;
    outcome.ok = optimize(input, output);
    if (command.batch.report_given) {
      const DrawingOutcome& drawing = optimizer.last_drawing;
      // The store's counts are this drawing's once it was read.
      const MessageCounts counts = drawing.ran ? optimizer.store.report : MessageCounts{};
      // Built only after optimize() has returned, since the status, reason and counts in report
      // are filled in along the way.
      ReportRecord record = file_report_record(report, warning_counts_record(plotopt_message_texts(), counts));
      record.object("pen_travel", before_and_after(drawing, [](const PenFigures& f) { return f.pen_up_travel; }));
      record.object("pen_changes", before_and_after(drawing, [](const PenFigures& f) { return f.pen_changes; }));
      record.object("pen_down_length",
                    before_and_after(drawing, [](const PenFigures& f) { return f.pen_down_length; }));
      record.object("pen_lifts", before_and_after(drawing, [](const PenFigures& f) { return f.pen_lifts; }));
      record.object("plot_seconds", before_and_after(drawing, [](const PenFigures& f) { return f.plot_seconds; }));
      outcome.report_line = record.line();
    }
    return outcome;
  }
  void warn(const std::string& file, const std::string& what) {
    err << "plotopt: warning: " << printable_text(shown(file)) << ": " << what << '\n';
  }
  // Tests the option and not the output path, so the answer is the same for the whole command.
  bool to_standard_output() const { return command.output == "-"; }
  /// The pen travel line goes where the drawing does not.
  std::ostream& report_stream() { return to_standard_output() ? err : out; }

  /// One warning a kind counted, in the order of the program's table.
  void report_warnings(const std::string& file, const MessageCounts& counts) {
    for (const std::string& warning : counted_warnings(plotopt_message_texts(), counts)) warn(file, warning);
  }

  /// False, after its line, when the store dropped part of the drawing.
  bool report_store_limits(const std::string& file) {
    const PlotStore& store = optimizer.store;
    const std::string rest = ": the rest of the drawing is not in the output";
    // Under --large the store already grows with its input, so the advice to use it is left out.
    const std::string hint = command.large ? "" : " (--large reads it whole)";
    // Entities are tested first and the function returns at once, so a drawing that overran both
    // stores gets the entity line only.
    if (store.report[model_message::ENTITY_REFUSED] > 0) {
      return fail(file, "the drawing store is full after " + std::to_string(store.entity_count) + " entities and " +
                            std::to_string(store.point_count) + " points" + rest + hint, FileStatus::PARTIAL);
    }
    if (store.report[model_message::TEXT_NOT_STORED] > 0) {
      return fail(file, "the text store is full after " + std::to_string(store.text_count) + " texts" + rest + hint,
                  FileStatus::PARTIAL);
    }
    return true;
  }

  /// Writes the drawing; the output takes its name only once it is complete.
  bool save(const std::string& output, bool& saved_to_standard_output) {
    std::string reason;
    const std::string shown = to_standard_output() ? "standard output" : output;
    ShellOutput target;
    if (!prepare_shell_output(console, output, target, reason)) {
      return fail(shown, "cannot be created: " + reason);
    }
    std::error_code error;
    // Asked before writing, because afterwards the name may exist through this very run. It only
    // chooses the end of the failure message; with the error code a failed lookup counts as no old
    // file instead of throwing.
    const bool existed = fs::exists(target.host_path, error);
    const bool written = write_plot_drawing(optimizer, target.dos_name, target.host_path) == STATUS_OK;
    if (!written) {
      // The create status comes first: when the file could not be created, the write status says
      // nothing about the cause.
      if (optimizer.create_status != STATUS_OK) {
        return fail(shown, "cannot be created: " + dos_status_words(optimizer.create_status));
      }
      const int16_t write = optimizer.write_status;
      // A failed write whose status is still STATUS_OK was stopped by the free-space watch, not by
      // a DOS error, so it counts as a full drive together with the short write.
      const bool full = write == STATUS_OK || write == STATUS_FAILED || write == DOS_DISK_FULL;
      return fail(shown, std::string("not written: ") + (full ? "the drive is full" : dos_status_words(write)) +
                             (existed ? "; the old file is kept" : "; nothing was written"));
    }
    saved_to_standard_output = to_standard_output();
    return true;
  }

  // True only when the whole drawing was optimized and written. The refusals by name come first,
  // before the store is touched; from the read on, the order of steps matters, as each one works
  // on what the step before left in the store or the optimizer.
  bool optimize(const std::string& input, const std::string& output) {
    if (const std::string refusal = shell_input_refusal(input); !refusal.empty()) return refuse(input, refusal);
    // Compared in upper case, so part.pl3 is refused as well. This goes by the name alone, before
    // the file is opened.
    if (upper(fs::path(input).extension().string()) == ".PL3") {
      return refuse(input, "Only 2-dimensional drawings can be optimized with this program.");
    }
    if (const std::string why = wrong_output_kind(command.output, "plotopt", FileKind::DRAWING_2D); !why.empty()) {
      return fail(output, why);
    }
    // Applies to derived names only; an output given with -o is not compared with the input here.
    if (command.output.empty() && same_host_file(input, output)) {
      return refuse(input, "the output would replace the input");
    }
    std::string dos_input;
    if (!shell_dos_name(console, input, dos_input)) {
      return refuse(input, "not reachable through the drives (see PLANCRAFT_DRIVES)");
    }
    // Has to precede the read, which is where the store needs the room.
    if (command.large) make_plot_store_grow(optimizer.store);
    if (!command.quiet) {
      report_stream() << "Optimizing " << printable_text(shown(input)) << " to "
                      << (to_standard_output() ? "standard output" : printable_text(output)) << "...\n"
                      << std::flush;
    }

    // The store still holds the previous drawing of the batch, which must not mix with this one.
    clear_plot_store(optimizer.store);
    // A problem found in the contents is the more exact reason, so it is preferred to the status
    // of the open.
    if (read_plot_drawing(optimizer, dos_input) != STATUS_OK) {
      if (!optimizer.input_problem.empty()) return refuse(input, optimizer.input_problem);
      return refuse(input, "cannot be opened: " + dos_status_words(optimizer.open_status));
    }
    report.entities = optimizer.store.entity_count;
    report.points = optimizer.store.point_count;
    report.texts = optimizer.store.text_count;
    fit_plot_store_to_contents(optimizer.store);
    DrawingOutcome& outcome = optimizer.last_drawing;
    // The first flag marks the drawing as read, which makes the report show figures instead of
    // nulls; the second, saved, stays false until the file is written. The pen is measured here in
    // the stored order, and the empty last member is filled in after the reordering.
    outcome = {true, false, input, output, measure_stored_pen_figures(optimizer.store, optimizer.plotter_speeds), {}};
    optimize_plot_order(optimizer);
    // Measures the sequence that will be written, with its reversed and joined lines, so it needs
    // the results of optimize_plot_order.
    outcome.after = measure_pen_figures(optimizer.store, plot_write_sequence(optimizer), optimizer.plot_reversed,
                                        optimizer.plot_joined, optimizer.plotter_speeds);
    // Kept for the end instead of returning at once: a drawing cut short by the store is still
    // written, and only the result tells of the loss. Its PARTIAL reason must be recorded before
    // save(), whose failure may replace it.
    const bool whole = report_store_limits(input);
    bool saved_to_standard_output = false;
    if (!save(output, saved_to_standard_output)) return false;
    outcome.saved = true;
    report_warnings(input, optimizer.store.report);
    if (!command.quiet) {
      report_stream() << printable_text(pen_figures_line(shown(input), outcome.before, outcome.after)) << '\n';
    }
    return whole;
  }
};
}  // namespace

int run_plot_shell(const PlotCommandLine& command, std::ostream& out, std::ostream& err,
                   std::optional<int> progress_columns) {
  const MachineProfile profile = profile_from_environment();
  const ShellStart start{"plotopt", VERSION, plot_usage_text, command.help,
                         command.version, command.usage_error, command.directory};
  // A status of zero or more ends the command here, as for help, version or a usage error; a
  // negative one means carry on.
  if (const int status = start_shell_command(start, profile, out, err); status >= 0) return status;

  // Each object from here to the optimizer is built on earlier ones, so the order of declaration
  // also ensures that none is destroyed while a later one still refers to it.
  BatchTerminal terminal;
  Machine machine(profile, terminal);
  // One command: folder listings and the free space are looked up once.
  const DosCommand command_lookups(machine.dos);
  Console console(machine);
  set_attribute_roles(console, 1);
  take_host_path_lengths(console);
  PlotStore store;
  store.show_messages = false;
  Optimizer optimizer(console, store);
  // Read before the options so that the command line has the last word. Reverse and tour can only
  // be switched on by an option, so a setting from the environment stays; the budget, merging and
  // speeds are overwritten in any case.
  read_optimizer_environment(optimizer);
  if (command.reverse) optimizer.reverse_lines = true;
  if (command.tour) optimizer.tour = true;
  optimizer.tour_budget_seconds = command.budget_seconds;
  optimizer.merge_lines = command.merge;
  optimizer.plotter_speeds = command.speeds;
  // A FILE "-" is standard input, copied to a scratch drawing.
  std::vector<std::string> operands = command.files;
  ScratchFolder standard_input;
  // Declared after the folder it refers to, so it is destroyed first, on each of the returns
  // below.
  const ScratchFolderRemoval standard_input_removal{standard_input};
  if (const auto operand = std::find(operands.begin(), operands.end(), "-"); operand != operands.end()) {
    // Without -o the output's name would be derived from the scratch copy and land beside it. The
    // size test also catches "-" given twice.
    if (!command.output_given || operands.size() > 1) {
      return tell_usage_error("plotopt", "standard input (-) is the only FILE, with -o OUTPUT", err);
    }
    std::string reason;
    const auto drawing_name = [](std::string_view, bool) { return std::string("STDIN.PL2"); };
    if (!copy_standard_input(console, standard_input, drawing_name, false, reason)) {
      err << "plotopt: standard input: " << printable_text(reason) << '\n';
      return 1;
    }
    *operand = standard_input.file();
  }
  const std::string standard_input_copy = standard_input.folder.empty() ? std::string() : standard_input.file();
  const ShellInputs walked = shell_inputs(operands, command.batch.recursive, INPUT_EXTENSIONS);
  const bool walk_failed = tell_walk(walked, "plotopt", "drawings (.PL2)", err);
  // Checked after the walk, since a single folder operand can stand for several drawings.
  if (command.output_given && walked.inputs.size() > 1) return tell_usage_error("plotopt", "-o takes one FILE only", err);
  std::vector<std::string> outputs;
  // Position ties the two lists together: outputs[i] belongs to inputs[i], and the work below uses
  // one index for both.
  for (const ShellInput& input : walked.inputs) outputs.push_back(output_path(command, input));
  const std::vector<std::string> inputs = input_paths(walked);
  // Comes before the store is reserved and before the report or a folder is created, so a clash
  // leaves the disk as it was.
  if (const std::string clash = output_clash(command, inputs, outputs); !clash.empty()) {
    err << "plotopt: " << printable_text(clash) << ": nothing was optimized\n";
    return 2;
  }
  // Under --large nothing is reserved here, as optimize() makes the store grow instead.
  if (!command.large && !reserve_plot_store(optimizer)) {
    err << "plotopt: not enough memory is available for the drawing store\n";
    return 1;
  }
  ShellReport report;
  if (!open_shell_report(command.batch, out, report, "plotopt", err)) {
    // From the reservation on, each way out has to release the store.
    release_plot_store(optimizer);
    return 1;
  }
  if (command.batch.recursive && !command.directory.empty()) make_output_folders(outputs);

  // Lines of the program go where the report does not.
  std::ostream& lines = report.to_standard_output() ? err : out;
  // A job count of zero or less means one for each processor. The width of 80 is only a filler,
  // since without progress_columns no progress line is kept.
  BatchRun run{"plotopt", inputs, command.batch.jobs > 0 ? command.batch.jobs : processor_count(),
               progress_columns.has_value() && !command.quiet, progress_columns.value_or(80), report.stream()};
  const auto work = [&](size_t file, std::ostream& file_out, std::ostream& file_err) {
    return naming_out_of_memory(inputs[file], [&] {
      // A new PlotShell for each drawing starts with an empty report, so no reason or status
      // carries over from another file.
      return PlotShell{command, file_out, file_err, console, optimizer, {}, standard_input_copy}.run(
          inputs[file], outputs[file]);
    });
  };
  // run_batch stands on the left so that the drawings that were found are still optimized when the
  // walk failed; the other way round, && would skip them.
  const bool all_optimized = run_batch(run, work, lines, err) && !walk_failed;
  release_plot_store(optimizer);
  return all_optimized ? 0 : 1;
}
