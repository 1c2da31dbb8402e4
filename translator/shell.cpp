#include "translator/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/status.h"
#include "format/model_messages.h"
#include "platform/batch_terminal.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "translator/export_command.h"
#include "translator/import_command.h"
#include "translator/model_message_texts.h"
#include "translator/store_reservation.h"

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

/// DXFHEAD.SYS in the folder, in any case of its name.
std::optional<std::string> template_in(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  const std::string exact = (fs::path(folder) / "DXFHEAD.SYS").string();
  if (is_regular_file(exact)) return exact;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (lower(entry.path().filename().string()) == "dxfhead.sys" && entry.is_regular_file(error)) {
      return entry.path().string();
    }
  }
  return std::nullopt;
}

std::optional<std::string> find_template(const CommandLine& command, const InstalledFiles& installed) {
  if (!command.template_path.empty()) return command.template_path;
  for (const std::string& folder : {std::string("."), installed.executable_directory.empty()
                                                           ? std::string()
                                                           : installed.executable_directory + "/../data",
                                    installed.data_directory}) {
    if (auto found = template_in(folder)) return found;
  }
  return std::nullopt;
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

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

/// Makes sure the output exists, so that its host name is the one the user
/// gave and the DOS name that reaches it can be looked up.
bool prepare_output(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

void report_counts(std::ostream& err, const std::string& file, const StoreReport& report) {
  using namespace model_message;
  const struct {
    int kind;
    int count;
  } counts[] = {
      {ENTITY_REFUSED, report.entities_refused},     {TEXT_NOT_STORED, report.texts_not_stored},
      {FACES_DROPPED, report.faces_dropped},         {POINTS_DROPPED, report.points_dropped},
      {RECORDS_CUT_SHORT, report.entities_cut_short}, {RECORDS_SKIPPED, report.records_skipped},
      {MESHES_REMOVED, report.meshes_removed},       {READING_STOPPED_FULL, report.reading_stopped_full},
  };
  for (const auto& c : counts) {
    if (c.count > 0) {
      err << "dxftrans: warning: " << file << ": " << message_warning(dxftrans_message_texts(), {c.kind}, c.count)
          << '\n';
    }
  }
}

struct Shell {
  const CommandLine& command;
  std::ostream& out;
  std::ostream& err;
  Machine& machine;
  Translator& translator;

  bool fail(const std::string& file, const std::string& why) {
    err << "dxftrans: " << file << ": " << why << '\n';
    return false;
  }

  /// The DOS names of the input and of the output, which is created empty
  /// first when it does not exist; false after the failure line.
  struct Names {
    std::string output, dos_input, dos_output;
    bool output_existed = false;
  };
  bool prepare(const std::string& input, const std::string& extension, Names& names) {
    names.output = output_path(command, fs::path(input), extension);
    if (same_file(input, names.output)) return fail(input, "the output would replace the input");
    if (machine.dos.dos_name_of(input, names.dos_input) != DOS_OK) {
      return fail(input, "not reachable through the drives (see PLANCRAFT_DRIVES)");
    }
    std::error_code error;
    names.output_existed = fs::exists(names.output, error);
    std::string reason;
    if (!prepare_output(names.output, reason)) return fail(names.output, "cannot be created: " + reason);
    if (machine.dos.dos_name_of(names.output, names.dos_output) != DOS_OK) {
      return fail(names.output, "not reachable through the drives (see PLANCRAFT_DRIVES)");
    }
    if (!command.quiet) out << "Translating " << input << " to " << names.output << "...\n" << std::flush;
    translator.batch_mode = true;
    return true;
  }

  /// One failure line for the first step that failed, if any.
  template <typename Result>
  bool report(const std::string& input, const Names& names, const Result& result) {
    if (result.open_status != STATUS_OK) {
      std::error_code error;
      if (!names.output_existed) fs::remove(names.output, error);
      return fail(input, "cannot be opened (DOS error " + std::to_string(result.open_status) + ")");
    }
    if (result.create_status != STATUS_OK) {
      return fail(names.output, "cannot be created (DOS error " + std::to_string(result.create_status) + ")");
    }
    if (result.write_status == STATUS_FAILED || result.write_status == DOS_DISK_FULL) {
      return fail(names.output, "write failed: the drive is full");
    }
    if (result.write_status != STATUS_OK) {
      return fail(names.output, "write failed (DOS error " + std::to_string(result.write_status) + ")");
    }
    return true;
  }

  bool translate_drawing(const std::string& input) {
    Names names;
    if (!prepare(input, ".DXF", names)) return false;
    translator.drawing_file_name = names.dos_input;
    translator.dxf_file_name = names.dos_output;
    translator.is_3d = lower(input).find(".pl3") != std::string::npos;
    const DxfExportResult result = export_drawing_to_dxf(translator);
    report_counts(err, input, translator.store.report);
    return report(input, names, result);
  }

  // DXF to drawing: .PL2, or .PL3 with --3d; the import's own counts
  // follow the store's as warnings.
  bool translate_dxf(const std::string& input) {
    Names names;
    if (!prepare(input, command.three_d ? ".PL3" : ".PL2", names)) return false;
    translator.dxf_file_name = names.dos_input;
    translator.drawing_file_name = names.dos_output;
    translator.is_3d = command.three_d;
    const DxfImportResult result = translate_dxf_to_drawing(translator).result;
    report_counts(err, input, translator.store.report);
    for (const std::string& warning : dxf_import_warnings(result)) {
      err << "dxftrans: warning: " << input << ": " << warning << '\n';
    }
    return report(input, names, result);
  }

  bool translate(const std::string& file) {
    if (!is_regular_file(file)) return fail(file, "no such file");
    const std::string extension = lower(fs::path(file).extension().string());
    if (extension == ".pl2" || extension == ".pl3" || extension == ".vx1") return translate_drawing(file);
    if (extension == ".dxf") return translate_dxf(file);
    return fail(file, "not a drawing (.PL2, .PL3, .VX1) or a DXF file");
  }
};
}  // namespace

int run_shell(const CommandLine& command, const InstalledFiles& installed, std::ostream& out, std::ostream& err) {
  if (command.help) {
    out << usage_text();
    return 0;
  }
  if (command.version) {
    out << VERSION << '\n';
    return 0;
  }
  if (!command.usage_error.empty()) {
    err << "dxftrans: " << command.usage_error << "\nTry 'dxftrans --help' for more information.\n";
    return 2;
  }
  if (!command.directory.empty() && !fs::is_directory(command.directory)) {
    err << "dxftrans: " << command.directory << ": no such directory\n";
    return 1;
  }

  BatchTerminal terminal;
  Machine machine(profile_from_environment(), terminal);
  // One command: folder listings and the free space are looked up once.
  const DosCommand command_lookups(machine.dos);
  Console console(machine);
  set_attribute_roles(console, 1);
  DrawingStore store;
  store.show_messages = false;
  Translator translator(console, store);
  if (!reserve_drawing_store(translator)) {
    err << "dxftrans: not enough memory is available for the drawing store\n";
    return 1;
  }

  const std::optional<std::string> template_path = find_template(command, installed);
  translator.dxfhead_path.clear();
  if (!template_path || !is_regular_file(*template_path)) {
    if (!command.template_path.empty()) {
      err << "dxftrans: " << command.template_path << ": no such header template\n";
      release_drawing_store(translator);
      return 1;
    }
    err << "dxftrans: warning: no DXFHEAD.SYS found: the DXF files get no line types, styles or layer table head\n";
  } else if (machine.dos.dos_name_of(*template_path, translator.dxfhead_path) != DOS_OK) {
    err << "dxftrans: warning: " << *template_path << ": not reachable through the drives; no template used\n";
  }

  bool all_translated = true;
  Shell shell{command, out, err, machine, translator};
  for (const std::string& file : command.files) all_translated = shell.translate(file) && all_translated;
  release_drawing_store(translator);
  return all_translated ? 0 : 1;
}
