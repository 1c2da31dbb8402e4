#include "translator/shell.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/out_of_memory.h"
#include "console/shell_files.h"
#include "console/status.h"
#include "console/text.h"
#include "platform/batch_terminal.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "translator/dxf_form_choice.h"
#include "translator/export_command.h"
#include "translator/file_kinds.h"
#include "translator/import_command.h"
#include "translator/store_reservation.h"
#include "translator/translation_summary.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* VERSION = "dxftrans 0.1.0";

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

bool is_regular_file(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<std::string> find_template(const CommandLine& command, const InstalledFiles& installed) {
  if (!command.template_path.empty()) return command.template_path;
  if (auto found = template_in(".")) return found;
  return find_installed_template(installed);
}

/// The output beside the input, in the case of the input's extension.
std::string output_path(const CommandLine& command, const fs::path& input, const std::string& extension) {
  if (!command.output.empty()) return command.output;
  const std::string old_extension = input.extension().string();
  const bool lower_case = !old_extension.empty() && old_extension == lower(old_extension);
  const std::string name = input.stem().string() + (lower_case ? lower(extension) : extension);
  if (!command.directory.empty()) return (fs::path(command.directory) / name).string();
  return (input.parent_path() / name).string();
}

/// What a store limit cost: the entities, texts or block references it
/// could not hold.
bool lost_at_store_limit(const StoreReport& store) {
  return store.entities_refused > 0 || store.texts_not_stored > 0 || store.reading_stopped_full > 0;
}
bool lost_at_store_limit(const DxfImportReport& import) {
  return import.conversion_stopped_full || import.arrays_cut_short > 0 || import.references_left > 0;
}

/// A header template ends by opening the LAYER table, into which the
/// export writes its entries: groups 0 TABLE and 2 LAYER.
bool looks_like_template(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::vector<std::string> last;
  const std::vector<std::string> opening = {"0", "TABLE", "2", "LAYER"};
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t");
    const size_t end = line.find_last_not_of(" \t\r");
    last.push_back(first == std::string::npos ? std::string() : line.substr(first, end - first + 1));
    if (last.size() > opening.size()) last.erase(last.begin());
    if (last == opening) return true;
  }
  return false;
}

/// One translation planned: the input, whether it is a DXF file, and its output.
struct Plan {
  std::string input;
  bool dxf_input = false;
  std::string output;
};

struct Shell {
  const CommandLine& command;
  std::ostream& out;
  std::ostream& err;
  Console& console;
  Translator& translator;

  bool fail(const std::string& file, const std::string& why) {
    err << "dxftrans: " << printable_text(file) << ": " << printable_text(why) << '\n';
    return false;
  }
  void warn(const std::string& file, const std::string& what) {
    err << "dxftrans: warning: " << printable_text(file) << ": " << what << '\n';
  }
  bool to_standard_output() const { return command.output == "-"; }

  /// The plan of every FILE, or a usage error when two of them would write
  /// one output, or one would replace another's input: nothing is written then.
  bool plan(std::vector<Plan>& plans) {
    for (const std::string& file : command.files) {
      const std::string extension = lower(fs::path(file).extension().string());
      const bool dxf = extension == ".dxf";
      const std::string output_extension = dxf ? (command.three_d ? ".PL3" : ".PL2") : ".DXF";
      plans.push_back({file, dxf, output_path(command, fs::path(file), output_extension)});
    }
    for (size_t i = 0; i < plans.size() && !to_standard_output(); ++i) {
      for (size_t j = 0; j < plans.size(); ++j) {
        if (i == j) continue;
        if (j > i && same_host_file(plans[i].output, plans[j].output)) {
          return usage_error(plans[i].input + " and " + plans[j].input + " would both write " + plans[i].output);
        }
        if (same_host_file(plans[i].output, plans[j].input)) {
          return usage_error("the output of " + plans[i].input + " would replace " + plans[j].input);
        }
      }
    }
    return true;
  }
  bool usage_error(const std::string& why) {
    err << "dxftrans: " << printable_text(why) << ": nothing was translated\n";
    return false;
  }

  /// One failure line for the first step that failed, if any.
  template <typename Result>
  bool report(const Plan& plan, const std::string& output, bool output_existed, const Result& result) {
    if (result.open_status != STATUS_OK) return fail(plan.input, "cannot be opened: " + dos_status_words(result.open_status));
    if (!result.input_problem.empty()) return fail(plan.input, result.input_problem);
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
    if (const std::string refusal = shell_input_refusal(plan.input); !refusal.empty()) return fail(plan.input, refusal);
    const std::string extension = lower(fs::path(plan.input).extension().string());
    if (!plan.dxf_input && extension != ".pl2" && extension != ".pl3" && extension != ".vx1") {
      return fail(plan.input, "not a drawing (.PL2, .PL3, .VX1) or a DXF file");
    }
    if (!to_standard_output() && same_host_file(plan.input, plan.output)) {
      return fail(plan.input, "the output would replace the input");
    }
    const FileKind written = !plan.dxf_input   ? FileKind::DXF
                             : command.three_d ? FileKind::DRAWING_3D
                                               : FileKind::DRAWING_2D;
    if (const std::string why = wrong_output_kind(command.output, plan.input, written); !why.empty()) {
      return fail(plan.output, why);
    }
    std::string dos_input;
    if (!shell_dos_name(console, plan.input, dos_input)) {
      return fail(plan.input, "not reachable through the drives (see PLANCRAFT_DRIVES)");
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
      (to_standard_output() ? err : out) << "Translating " << printable_text(plan.input) << " to "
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
    return fail(plan.input, "not translated whole: what the drawing store could not hold is not in the output" + hint);
  }

  bool translate_drawing(const Plan& plan, const std::string& dos_input, const ShellOutput& target,
                         const std::string& shown_output, bool output_existed) {
    translator.drawing_file_name = dos_input;
    translator.dxf_file_name = target.dos_name;
    translator.is_3d = file_kind_of(plan.input) == FileKind::DRAWING_3D;
    const DxfExportResult result =
        translate_drawing_to_dxf(translator.console, translator.store, dos_input, target.dos_name,
                                 translator.dxfhead_path, translator.is_3d, target.host_path, translator.dxf_form);
    if (!report(plan, shown_output, output_existed, result)) return false;
    for (const std::string& warning : export_warnings(translator.store.report, result)) warn(plan.input, warning);
    return whole(plan, lost_at_store_limit(translator.store.report));
  }

  // DXF to drawing: .PL2, or .PL3 with --3d; the import's own counts
  // follow the store's as warnings.
  bool translate_dxf(const Plan& plan, const std::string& dos_input, const ShellOutput& target,
                     const std::string& shown_output, bool output_existed) {
    translator.dxf_file_name = dos_input;
    translator.drawing_file_name = target.dos_name;
    translator.is_3d = command.three_d;
    const DxfImportResult result = import_dxf_to_drawing(translator.console, translator.store, dos_input,
                                                         target.dos_name, translator.is_3d,
                                                         translator.program_title, target.host_path);
    if (!report(plan, shown_output, output_existed, result)) return false;
    if (const std::string units = declared_units_text(result.report); !units.empty() && !command.quiet) {
      (to_standard_output() ? err : out) << "  units: " << units << ", not converted\n";
    }
    for (const std::string& warning : import_warnings(translator.store.report, result)) warn(plan.input, warning);
    return whole(plan, lost_at_store_limit(translator.store.report) || lost_at_store_limit(result.report));
  }
};
}  // namespace

int run_shell(const CommandLine& command, const InstalledFiles& installed, std::ostream& out, std::ostream& err) {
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

  Shell shell{command, out, err, console, translator};
  std::vector<Plan> plans;
  if (!shell.plan(plans)) {
    release_drawing_store(translator);
    return 2;
  }
  bool all_translated = true;
  for (const Plan& plan : plans) {
    all_translated = naming_out_of_memory(plan.input, [&] { return shell.translate(plan); }) && all_translated;
  }
  release_drawing_store(translator);
  return all_translated ? 0 : 1;
}
