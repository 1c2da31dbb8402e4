#include "translator/shell.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/out_of_memory.h"
#include "shell/shell_batch.h"
#include "shell/shell_files.h"
#include "shell/shell_inputs.h"
#include "shell/shell_report.h"
#include "console/status.h"
#include "console/text.h"
#include "dxf/units.h"
#include "format/model_messages.h"
#include "platform/batch_terminal.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "translator/dxf_form_choice.h"
#include "translator/export_command.h"
#include "format/file_kinds.h"
#include "translator/import_command.h"
#include "translator/store_reservation.h"
#include "translator/model_message_texts.h"
#include "translator/translation_summary.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* VERSION = "dxftrans 0.1.0";
/// How messages name a FILE given as "-".
constexpr std::string_view STANDARD_INPUT = "standard input";

bool is_regular_file(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<std::string> find_template(const CommandLine& command, const InstalledFiles& installed) {
  if (!command.template_path.empty()) return command.template_path;
  if (auto found = template_in(".")) return found;
  return find_installed_template(installed);
}

/// The name of standard input's copy: what its first bytes hold.
std::string standard_input_name(std::string_view first_bytes, bool three_d) {
  if (begins_like_dxf(first_bytes)) return "STDIN.DXF";
  return three_d ? "STDIN.PL3" : "STDIN.PL2";
}

/// The inputs a folder stands for under -r.
constexpr std::string_view INPUT_EXTENSIONS[] = {".pl2", ".pl3", ".dxf"};

/// The output beside the input, or in -d (below it, the folders of a
/// walked input), in the case of the input's extension.
std::string output_path(const CommandLine& command, const ShellInput& input, const std::string& extension) {
  if (!command.output.empty()) return command.output;
  const fs::path path(input.path);
  const std::string old_extension = path.extension().string();
  const bool lower_case = !old_extension.empty() && old_extension == ascii_lower(old_extension);
  const std::string name = path.stem().string() + (lower_case ? ascii_lower(extension) : extension);
  if (!command.directory.empty()) return (fs::path(command.directory) / input.subfolder / name).string();
  return (path.parent_path() / name).string();
}

/// What a store limit cost: the entities, texts or block references it
/// could not hold.
bool lost_at_store_limit(const MessageCounts& counts) {
  using namespace model_message;
  for (const int kind : {ENTITY_REFUSED, TEXT_NOT_STORED, READING_STOPPED_FULL, CONVERSION_STOPPED_FULL,
                         ARRAYS_CUT_SHORT, REFERENCES_LEFT, BLOCKS_SHARING_LAST_SLOT}) {
    if (counts[kind] > 0) return true;
  }
  return false;
}

/// A header template ends by opening the LAYER table, into which the
/// export writes its entries: groups 0 TABLE and 2 LAYER.
bool looks_like_template(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::vector<std::string> last;
  const std::vector<std::string> opening = {"0", "TABLE", "2", "LAYER"};
  while (std::getline(in, line)) {
    // Blanks around a value do not matter: "  0" and "0" both match the first entry of the
    // opening.
    const size_t first = line.find_first_not_of(" \t");
    const size_t end = line.find_last_not_of(" \t\r");
    last.push_back(first == std::string::npos ? std::string() : line.substr(first, end - first + 1));
    // last holds the latest four lines, so the opening is found wherever it starts.
    if (last.size() > opening.size()) last.erase(last.begin());
    if (last == opening) return true;
  }
  return false;
}

/// One translation planned: the input, whether it is a DXF file, and its
/// output; messages name the input as `shown` ("standard input" for a
/// copy of it).
struct Plan {
  std::string input;
  bool dxf_input = false;
  std::string output;
  std::string shown;
};

/// The plan of every input.
std::vector<Plan> plan_translations(const CommandLine& command, const std::vector<ShellInput>& inputs) {
  std::vector<Plan> plans;
  for (const ShellInput& input : inputs) {
    const bool dxf = ascii_lower(fs::path(input.path).extension().string()) == ".dxf";
    const std::string output_extension = dxf ? (command.three_d ? ".PL3" : ".PL2") : ".DXF";
    plans.push_back({input.path, dxf, output_path(command, input, output_extension), input.path});
  }
  return plans;
}

/// Why the command translates nothing: two inputs that would write one
/// output, one that would replace another's input, a report that would
/// replace either; empty when there is none.
std::string plan_clash(const CommandLine& command, const std::vector<Plan>& plans) {
  std::vector<std::string> inputs, outputs;
  for (const Plan& plan : plans) {
    inputs.push_back(plan.input);
    outputs.push_back(plan.output);
  }
  if (command.output != "-") {
    if (const std::optional<OutputClash> clash = find_output_clash(inputs, outputs)) {
      const Plan& first = plans[clash->first];
      const Plan& second = plans[clash->second];
      if (clash->same_output) return first.input + " and " + second.input + " would both write " + first.output;
      return "the output of " + first.input + " would replace " + second.input;
    }
  } else {
    outputs.clear();
  }
  return report_clash(command.batch, inputs, outputs);
}

/// One file's translation: its lines go to out and err.
struct Shell {
  const CommandLine& command;
  std::ostream& out;
  std::ostream& err;
  Console& console;
  Translator& translator;
  FileReport report;
  MessageCounts counts;
  std::map<std::string, int32_t> not_translated;
  std::optional<int32_t> declared_units;
  /// The shell form shows no progress screens.
  NoProgress no_progress;

  /// A failure line; the first is the file's reason in the report.
  bool fail(const std::string& file, const std::string& why, FileStatus status = FileStatus::FAILED) {
    err << "dxftrans: " << printable_text(file) << ": " << printable_text(why) << '\n';
    if (report.reason.empty()) {
      report.reason = why;
      report.status = status;
    }
    return false;
  }
  bool refuse(const std::string& file, const std::string& why) { return fail(file, why, FileStatus::REFUSED); }
  void warn(const std::string& file, const std::string& what) {
    err << "dxftrans: warning: " << printable_text(file) << ": " << what << '\n';
  }
  bool to_standard_output() const { return command.output == "-"; }

  /// The file translated, with its object of the report when one is asked.
  /// Every file starts from the settings the program starts with, as the
  /// first does: what a file is translated to never depends on the files
  /// before it (a DXF file's entities without a colour group took the
  /// colour an earlier drawing's last entity left), so workers (-j) give
  /// the bytes of one file at a time.
  FileOutcome run(const Plan& plan) {
    reset_drawing_settings(translator.store);
    report.input = plan.shown == STANDARD_INPUT ? "-" : plan.input;
    report.output = plan.output;
    FileOutcome outcome;
    outcome.ok = translate(plan);
    if (command.batch.report_given) {
      ReportRecord record = file_report_record(report, warning_counts_record(dxftrans_message_texts(), counts));
      record.object("not_translated", counts_record(not_translated));
      if (declared_units) {
        const std::string_view name = dxf_units_name(*declared_units);
        ReportRecord units;
        units.number("insunits", *declared_units);
        name.empty() ? units.null("name") : units.text("name", name);
        record.object("declared_units", units);
      } else {
        record.null("declared_units");
      }
      outcome.report_line = record.line();
    }
    return outcome;
  }

  /// One failure line for the first step that failed, if any.
  template <typename Result>
  bool told(const Plan& plan, const std::string& output, bool output_existed, const Result& result) {
    if (result.open_status != STATUS_OK) {
      return refuse(plan.shown, "cannot be opened: " + dos_status_words(result.open_status));
    }
    if (!result.input_problem.empty()) return refuse(plan.shown, result.input_problem);
    report.entities = translator.store.entity_count;
    report.points = translator.store.point_count;
    report.texts = translator.store.text_count;
    counts = result.counts;
    if (result.create_status != STATUS_OK) {
      return fail(output, "cannot be created: " + dos_status_words(result.create_status));
    }
    if (result.write_status != STATUS_OK) {
      const bool full = result.write_status == STATUS_FAILED || result.write_status == DOS_DISK_FULL;
      return fail(output, std::string("write failed: ") + (full ? "the drive is full" : dos_status_words(result.write_status)) +
                              (output_existed ? "; the old file is kept" : "; nothing was written"));
    }
    return true;
  }

  bool translate(const Plan& plan) {
    if (const std::string refusal = shell_input_refusal(plan.input); !refusal.empty()) return refuse(plan.shown, refusal);
    const std::string extension = ascii_lower(fs::path(plan.input).extension().string());
    if (!plan.dxf_input && extension != ".pl2" && extension != ".pl3" && extension != ".vx1") {
      return refuse(plan.shown, "not a drawing (.PL2, .PL3, .VX1) or a DXF file");
    }
    if (!to_standard_output() && same_host_file(plan.input, plan.output)) {
      return refuse(plan.shown, "the output would replace the input");
    }
    const FileKind written = !plan.dxf_input   ? FileKind::DXF
                             : command.three_d ? FileKind::DRAWING_3D
                                               : FileKind::DRAWING_2D;
    if (const std::string why = wrong_output_kind(command.output, "the translation of " + plan.shown, written,
                                                  written == FileKind::DRAWING_2D ? "; --3d writes .PL3" : ""); !why.empty()) {
      return fail(plan.output, why);
    }
    std::string dos_input;
    if (!shell_dos_name(console, plan.input, dos_input)) {
      return refuse(plan.shown, "not reachable through the drives (see PLANCRAFT_DRIVES)");
    }
    std::string reason;
    const std::string shown_output = to_standard_output() ? "standard output" : plan.output;
    ShellOutput target;
    if (!prepare_shell_output(console, plan.output, target, reason)) {
      return fail(shown_output, "cannot be created: " + reason);
    }
    std::error_code error;
    const bool output_existed = fs::exists(target.host_path, error);
    if (!command.quiet) {
      (to_standard_output() ? err : out) << "Translating " << printable_text(plan.shown) << " to "
                                         << printable_text(shown_output) << "...\n"
                                         << std::flush;
    }
    translator.batch_mode = true;
    return plan.dxf_input ? translate_dxf(plan, dos_input, target, shown_output, output_existed)
                          : translate_drawing(plan, dos_input, target, shown_output, output_existed);
  }

  /// After the warnings: a drawing that lost part of itself at a store
  /// limit was written as far as it fit, and the exit status tells it.
  bool whole(const Plan& plan, bool lost) {
    if (!lost) return true;
    const std::string hint = command.large ? "" : " (--large translates it whole)";
    return fail(plan.shown, "not translated whole: what the drawing store could not hold is not in the output" + hint,
                FileStatus::PARTIAL);
  }

  bool translate_drawing(const Plan& plan, const std::string& dos_input, const ShellOutput& target,
                         const std::string& shown_output, bool output_existed) {
    translator.drawing_file_name = dos_input;
    translator.dxf_file_name = target.dos_name;
    translator.is_3d = file_kind_of(plan.input) == FileKind::DRAWING_3D;
    const DxfExportResult result =
        translate_drawing_to_dxf(translator.console, translator.store, dos_input, target.dos_name,
                                 translator.dxfhead_path, translator.is_3d, no_progress, target.host_path,
                                 translator.dxf_form);
    if (!told(plan, shown_output, output_existed, result)) return false;
    for (const std::string& warning : translation_warnings(result.counts)) warn(plan.shown, warning);
    return whole(plan, lost_at_store_limit(result.counts));
  }

  // DXF to drawing: .PL2, or .PL3 with --3d.
  bool translate_dxf(const Plan& plan, const std::string& dos_input, const ShellOutput& target,
                     const std::string& shown_output, bool output_existed) {
    translator.dxf_file_name = dos_input;
    translator.drawing_file_name = target.dos_name;
    translator.is_3d = command.three_d;
    const DxfImportResult result = import_dxf_to_drawing(translator.console, translator.store, dos_input,
                                                         target.dos_name, dxf_import_options(translator),
                                                         no_progress, target.host_path);
    if (!told(plan, shown_output, output_existed, result)) return false;
    not_translated = result.report.not_translated;
    declared_units = result.report.declared_units;
    if (const std::string units = declared_units_text(result.report); !units.empty() && !command.quiet) {
      (to_standard_output() ? err : out) << "  units: " << units << ", not converted\n";
    }
    for (const std::string& warning : translation_warnings(result.counts)) warn(plan.shown, warning);
    return whole(plan, lost_at_store_limit(result.counts));
  }
};
}  // namespace

int run_shell(const CommandLine& command, const InstalledFiles& installed, std::ostream& out, std::ostream& err,
              std::optional<int> progress_columns) {
  const MachineProfile profile = profile_from_environment();
  const ShellStart start{"dxftrans", VERSION, usage_text, command.help,
                         command.version, command.usage_error, command.directory};
  if (const int status = start_shell_command(start, profile, out, err); status >= 0) return status;

  BatchTerminal terminal;
  Machine machine(profile, terminal);
  // One command: folder listings and the free space are looked up once.
  const DosCommand command_lookups(machine.dos);
  Console console(machine);
  set_attribute_roles(console, 1);
  take_host_path_lengths(console);
  DrawingStore store;
  store.show_messages = false;
  Translator translator(console, store);
  translator.most_entities = command.most_entities;
  translator.visible_only = command.visible_only;
  if (command.large) {
    make_drawing_store_grow(store);
  } else if (!reserve_drawing_store(translator)) {
    err << "dxftrans: not enough memory is available for the drawing store\n";
    return 1;
  }

  const std::optional<std::string> template_path = find_template(command, installed);
  translator.dxfhead_path.clear();
  if (!template_path || !is_regular_file(*template_path)) {
    if (!command.template_path.empty()) {
      err << "dxftrans: " << printable_text(command.template_path) << ": no such header template\n";
      release_drawing_store(translator);
      return 1;
    }
    err << "dxftrans: warning: no DXFHEAD.SYS found: the DXF files get no line types, styles or layer table head\n";
  } else if (!command.template_path.empty() && !looks_like_template(*template_path)) {
    err << "dxftrans: " << printable_text(command.template_path)
        << ": not a DXF header template: it does not open the LAYER table\n";
    release_drawing_store(translator);
    return 1;
  } else if (!shell_dos_name(console, *template_path, translator.dxfhead_path)) {
    err << "dxftrans: warning: " << printable_text(*template_path)
        << ": not reachable through the drives; no template used\n";
  }

  translator.dxf_form = command.dxf_form;
  const DxfFormRequest request{"--dxf R12",
                               "--units " + std::string(command.dxf_form.units ? command.dxf_form.units->name : "")};
  if (const std::string clash = dxf_form_clash(translator, template_path.value_or(""), request); !clash.empty()) {
    err << "dxftrans: " << printable_text(clash) << "; nothing was translated\n";
    release_drawing_store(translator);
    return 2;
  }

  // A FILE "-" is standard input, copied to a scratch file named by what
  // it holds: a DXF file, or a drawing (.PL3 with --3d).
  std::vector<std::string> operands = command.files;
  ScratchFolder standard_input;
  const ScratchFolderRemoval standard_input_removal{standard_input};
  const auto standard_input_operand = std::find(operands.begin(), operands.end(), "-");
  if (standard_input_operand != operands.end()) {
    if (!command.output_given || operands.size() > 1) {
      release_drawing_store(translator);
      return tell_usage_error("dxftrans", "standard input (-) is the only FILE, with -o OUTPUT", err);
    }
    std::string reason;
    if (!copy_standard_input(console, standard_input, standard_input_name, command.three_d, reason)) {
      err << "dxftrans: standard input: " << printable_text(reason) << '\n';
      release_drawing_store(translator);
      return 1;
    }
    *standard_input_operand = standard_input.file();
  }
  const ShellInputs walked = shell_inputs(operands, command.batch.recursive, INPUT_EXTENSIONS);
  const bool walk_failed = tell_walk(walked, "dxftrans", "drawings or DXF files", err);
  if (command.output_given && walked.inputs.size() > 1) {
    release_drawing_store(translator);
    return tell_usage_error("dxftrans", "-o takes one FILE only", err);
  }
  std::vector<Plan> plans = plan_translations(command, walked.inputs);
  if (!standard_input.folder.empty()) plans.front().shown = STANDARD_INPUT;
  if (const std::string clash = plan_clash(command, plans); !clash.empty()) {
    err << "dxftrans: " << printable_text(clash) << ": nothing was translated\n";
    release_drawing_store(translator);
    return 2;
  }
  ShellReport report;
  if (!open_shell_report(command.batch, out, report, "dxftrans", err)) {
    release_drawing_store(translator);
    return 1;
  }
  if (command.batch.recursive && !command.directory.empty()) {
    std::vector<std::string> outputs;
    for (const Plan& plan : plans) outputs.push_back(plan.output);
    make_output_folders(outputs);
  }

  // Lines of the program go where the report does not.
  std::ostream& lines = report.to_standard_output() ? err : out;
  BatchRun run{"dxftrans", input_paths(walked), command.batch.jobs > 0 ? command.batch.jobs : processor_count(),
               progress_columns.has_value() && !command.quiet, progress_columns.value_or(80), report.stream()};
  const auto work = [&](size_t file, std::ostream& file_out, std::ostream& file_err) {
    return naming_out_of_memory(plans[file].input, [&] {
      return Shell{command, file_out, file_err, console, translator, {}, {}, {}, {}, {}}.run(plans[file]);
    });
  };
  const bool all_translated = run_batch(run, work, lines, err) && !walk_failed;
  release_drawing_store(translator);
  return all_translated ? 0 : 1;
}