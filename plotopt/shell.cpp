#include "plotopt/shell.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "console/console.h"
#include "console/out_of_memory.h"
#include "console/shell_files.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_writer.h"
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
constexpr const char* OUTPUT_SUFFIX = "_OPT";

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

/// -o, or NAME_OPT.PL2 beside the input or in -d; lower case when the
/// input's extension is.
std::string output_path(const PlotCommandLine& command, const fs::path& input) {
  if (!command.output.empty()) return command.output;
  const std::string extension = input.extension().string();
  const bool lower_case = !extension.empty() && extension == lower(extension);
  std::string name = input.stem().string() + OUTPUT_SUFFIX + ".PL2";
  if (lower_case) name = input.stem().string() + lower(std::string(OUTPUT_SUFFIX) + ".PL2");
  const fs::path folder = command.directory.empty() ? input.parent_path() : fs::path(command.directory);
  return (folder / name).string();
}

std::string one_decimal(double value) {
  std::string text;
  append_drawing_real_decimals(text, value, 1);
  return text;
}

/// The change from before to after in whole percent, "+12%", "-10%", "0%".
std::string percent_change(double before, double after) {
  if (!(before > 0.0)) return "0%";
  const long percent = std::lround((after - before) / before * 100.0);
  return (percent > 0 ? "+" : "") + std::to_string(percent) + "%";
}
}  // namespace

std::string pen_travel_line(const std::string& file, const PenFigures& before, const PenFigures& after) {
  return file + ": pen travel " + one_decimal(before.pen_up_travel) + " -> " + one_decimal(after.pen_up_travel) +
         " (" + percent_change(before.pen_up_travel, after.pen_up_travel) + "), pen changes " +
         std::to_string(before.pen_changes) + " -> " + std::to_string(after.pen_changes);
}

std::string pen_figures_line(const std::string& file, const PenFigures& before, const PenFigures& after) {
  return pen_travel_line(file, before, after) + ", pen down " + one_decimal(before.pen_down_length) + " -> " +
         one_decimal(after.pen_down_length) + ", pen lifts " + std::to_string(before.pen_lifts) + " -> " +
         std::to_string(after.pen_lifts) + ", plot time " + one_decimal(before.plot_seconds) + " s -> " +
         one_decimal(after.plot_seconds) + " s (" + percent_change(before.plot_seconds, after.plot_seconds) + ")";
}

namespace {

struct PlotShell {
  const PlotCommandLine& command;
  std::ostream& out;
  std::ostream& err;
  Console& console;
  Optimizer& optimizer;

  bool fail(const std::string& file, const std::string& why) {
    err << "plotopt: " << printable_text(file) << ": " << printable_text(why) << '\n';
    return false;
  }
  void warn(const std::string& file, const std::string& what) {
    err << "plotopt: warning: " << printable_text(file) << ": " << what << '\n';
  }
  bool to_standard_output() const { return command.output == "-"; }
  /// The pen travel line goes where the drawing does not.
  std::ostream& report_stream() { return to_standard_output() ? err : out; }

  /// Refused before anything is written: two FILEs that would write one
  /// output, or an output that would replace another FILE.
  bool check_outputs() {
    if (to_standard_output() || !command.output.empty()) return true;
    std::vector<std::string> outputs;
    for (const std::string& file : command.files) outputs.push_back(output_path(command, fs::path(file)));
    for (size_t i = 0; i < outputs.size(); ++i) {
      for (size_t j = 0; j < outputs.size(); ++j) {
        if (i == j) continue;
        std::string why;
        if (j > i && same_host_file(outputs[i], outputs[j])) {
          why = command.files[i] + " and " + command.files[j] + " would both write " + outputs[i];
        } else if (same_host_file(outputs[i], command.files[j])) {
          why = "the output of " + command.files[i] + " would replace " + command.files[j];
        }
        if (!why.empty()) {
          err << "plotopt: " << printable_text(why) << ": nothing was optimized\n";
          return false;
        }
      }
    }
    return true;
  }

  void report_warnings(const std::string& file, const PlotReport& report) {
    using namespace model_message;
    const struct {
      int kind;
      int count;
    } counts[] = {
        {POINTS_DROPPED, report.points_dropped},
        {RECORDS_CUT_SHORT, report.entities_cut_short},
        {RECORDS_SKIPPED, report.records_skipped},
        {plot_message::LAYER_63_ENTITIES, report.layer_63_entities},
        {COORDINATES_ZEROED, report.coordinates_zeroed},
    };
    for (const auto& c : counts) {
      if (c.count > 0) warn(file, message_warning(plotopt_message_texts(), {c.kind}, c.count));
    }
  }

  /// False, after its line, when the store dropped part of the drawing.
  bool report_store_limits(const std::string& file) {
    const PlotStore& store = optimizer.store;
    const std::string rest = ": the rest of the drawing is not in the output";
    const std::string hint = command.large ? "" : " (--large reads it whole)";
    if (store.report.reading_stopped_full > 0) {
      return fail(file, "the drawing store is full after " + std::to_string(store.entity_count) + " entities and " +
                            std::to_string(store.point_count) + " points" + rest + hint);
    }
    if (store.report.texts_refused > 0) {
      return fail(file, "the text store is full after " + std::to_string(store.text_count) + " texts" + rest + hint);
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
    const bool existed = fs::exists(target.host_path, error);
    const bool written = write_plot_drawing(optimizer, target.dos_name, target.host_path) == STATUS_OK;
    if (!written) {
      if (optimizer.create_status != STATUS_OK) {
        return fail(shown, "cannot be created: " + dos_status_words(optimizer.create_status));
      }
      const int16_t write = optimizer.write_status;
      const bool full = write == STATUS_OK || write == STATUS_FAILED || write == DOS_DISK_FULL;
      return fail(shown, std::string("not written: ") + (full ? "the drive is full" : dos_status_words(write)) +
                             (existed ? "; the old file is kept" : "; nothing was written"));
    }
    saved_to_standard_output = to_standard_output();
    return true;
  }

  bool optimize(const std::string& input) {
    if (const std::string refusal = shell_input_refusal(input); !refusal.empty()) return fail(input, refusal);
    if (upper(fs::path(input).extension().string()) == ".PL3") {
      return fail(input, "Only 2-dimensional drawings can be optimized with this program.");
    }
    const std::string output = to_standard_output() ? std::string("-") : output_path(command, fs::path(input));
    if (command.output.empty() && same_host_file(input, output)) return fail(input, "the output would replace the input");
    std::string dos_input;
    if (!shell_dos_name(console, input, dos_input)) {
      return fail(input, "not reachable through the drives (see PLANCRAFT_DRIVES)");
    }
    if (command.large) make_plot_store_grow(optimizer.store);
    if (!command.quiet) {
      report_stream() << "Optimizing " << printable_text(input) << " to "
                      << (to_standard_output() ? "standard output" : printable_text(output)) << "...\n"
                      << std::flush;
    }

    clear_plot_store(optimizer.store);
    if (read_plot_drawing(optimizer, dos_input) != STATUS_OK) {
      if (!optimizer.input_problem.empty()) return fail(input, optimizer.input_problem);
      return fail(input, "cannot be opened: " + dos_status_words(optimizer.open_status));
    }
    fit_plot_store_to_contents(optimizer.store);
    DrawingOutcome& outcome = optimizer.last_drawing;
    outcome = {true, false, input, output, measure_stored_pen_figures(optimizer.store, optimizer.plotter_speeds), {}};
    optimize_plot_order(optimizer);
    outcome.after = measure_pen_figures(optimizer.store, plot_write_sequence(optimizer), optimizer.plot_reversed,
                                        optimizer.plot_joined, optimizer.plotter_speeds);
    const bool whole = report_store_limits(input);
    bool saved_to_standard_output = false;
    if (!save(output, saved_to_standard_output)) return false;
    outcome.saved = true;
    report_warnings(input, optimizer.store.report);
    if (!command.quiet) {
      report_stream() << printable_text(pen_figures_line(input, outcome.before, outcome.after)) << '\n';
    }
    return whole;
  }
};
}  // namespace

int run_plot_shell(const PlotCommandLine& command, std::ostream& out, std::ostream& err) {
  const MachineProfile profile = profile_from_environment();
  const ShellStart start{"plotopt", VERSION, plot_usage_text, command.help,
                         command.version, command.usage_error, command.directory};
  if (const int status = start_shell_command(start, profile, out, err); status >= 0) return status;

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
  read_optimizer_environment(optimizer);
  if (command.reverse) optimizer.reverse_lines = true;
  if (command.tour) optimizer.tour = true;
  optimizer.tour_budget_seconds = command.budget_seconds;
  optimizer.merge_lines = command.merge;
  optimizer.plotter_speeds = command.speeds;
  PlotShell shell{command, out, err, console, optimizer};
  if (!shell.check_outputs()) return 2;
  if (!command.large && !reserve_plot_store(optimizer)) {
    err << "plotopt: not enough memory is available for the drawing store\n";
    return 1;
  }

  bool all_optimized = true;
  for (const std::string& file : command.files) {
    all_optimized = naming_out_of_memory(file, [&] { return shell.optimize(file); }) && all_optimized;
  }
  release_plot_store(optimizer);
  return all_optimized ? 0 : 1;
}
