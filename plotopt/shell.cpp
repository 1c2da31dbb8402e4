#include "plotopt/shell.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "console/console.h"
#include "console/status.h"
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
/// The 16-bit text index of an entity record numbers at most this many texts.
constexpr int32_t MOST_TEXTS = 65535;

// A signal while a drawing is written must not leave its temporary file
// behind. A handler reaches only static storage, so the path waits here
// while the file exists.
char pending_temporary[PATH_MAX + 1];
volatile sig_atomic_t temporary_pending = 0;

extern "C" void remove_pending_temporary(int signal_number) {
  if (temporary_pending) ::unlink(pending_temporary);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void remove_temporary_on_signals() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal_number, remove_pending_temporary);
}

void hold_temporary(const std::string& path) {
  temporary_pending = 0;
  const size_t length = std::min(path.size(), sizeof pending_temporary - 1);
  std::memcpy(pending_temporary, path.data(), length);
  pending_temporary[length] = '\0';
  temporary_pending = 1;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

bool is_regular_file(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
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

/// Lines of the file (an upper bound of its records and point lines) and its size.
bool measure_input(const std::string& path, uint64_t& lines, uint64_t& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  lines = 1;
  bytes = 0;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    bytes += got;
    lines += static_cast<uint64_t>(std::count(block, block + got, '\n'));
  }
  return true;
}

std::string one_decimal(double value) {
  std::string text;
  append_drawing_real_decimals(text, value, 1);
  return text;
}

std::string pen_travel_line(const std::string& file, const PenTravel& before, const PenTravel& after) {
  std::string change = "0%";
  if (before.travel > 0.0) {
    const long percent = std::lround((after.travel - before.travel) / before.travel * 100.0);
    change = (percent > 0 ? "+" : "") + std::to_string(percent) + "%";
  }
  return file + ": pen travel " + one_decimal(before.travel) + " -> " + one_decimal(after.travel) + " (" + change +
         "), pen changes " + std::to_string(before.pen_changes) + " -> " + std::to_string(after.pen_changes);
}

/// The new file's permissions: those of the file it replaces, else the usual ones.
void give_permissions(const std::string& path, std::optional<fs::perms> replaced) {
  std::error_code error;
  if (replaced) {
    fs::permissions(path, *replaced, error);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  fs::permissions(path, static_cast<fs::perms>(0666 & ~mask), error);
}

struct PlotShell {
  const PlotCommandLine& command;
  std::ostream& out;
  std::ostream& err;
  Machine& machine;
  Optimizer& optimizer;

  bool fail(const std::string& file, const std::string& why) {
    err << "plotopt: " << file << ": " << why << '\n';
    return false;
  }
  void warn(const std::string& file, const std::string& what) {
    err << "plotopt: warning: " << file << ": " << what << '\n';
  }

  /// With --large, a store of host arrays as large as the input can need.
  bool size_store_to(const std::string& input) {
    uint64_t lines = 0, bytes = 0;
    if (!measure_input(input, lines, bytes)) return false;
    const uint64_t most = std::numeric_limits<int32_t>::max() - 1;
    const auto entities = static_cast<int32_t>(std::min(lines, most));
    const auto points = static_cast<uint32_t>(std::min(lines, most));
    const auto texts = static_cast<int32_t>(std::min<uint64_t>(lines, MOST_TEXTS));
    const auto text_bytes = static_cast<int32_t>(std::min(bytes + lines + 2, most));
    bind_plot_store_to_host(optimizer.store, entities, points, texts, text_bytes);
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

  /// Writes the drawing to a new file beside the output and puts it in the
  /// output's place only once it is complete.
  bool save(const std::string& output) {
    const fs::path folder = fs::path(output).parent_path().empty() ? fs::path(".") : fs::path(output).parent_path();
    std::string temporary = (folder / "plotopt-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail(output, std::string("cannot be created: ") + std::strerror(errno));
    hold_temporary(temporary);
    ::close(fd);
    std::error_code error;
    const auto remove_temporary = [&temporary, &error] {
      fs::remove(temporary, error);
      temporary_pending = 0;
    };
    std::string dos_temporary;
    if (machine.dos.dos_name_of(temporary, dos_temporary) != DOS_OK) {
      remove_temporary();
      return fail(output, "not reachable through the drives (see PLANCRAFT_DRIVES)");
    }
    if (write_plot_drawing(optimizer, dos_temporary) != STATUS_OK) {
      remove_temporary();
      if (optimizer.create_status != STATUS_OK) {
        return fail(output, "cannot be created (DOS error " + std::to_string(optimizer.create_status) + ")");
      }
      const int16_t write = optimizer.write_status;
      if (write == STATUS_OK || write == STATUS_FAILED || write == DOS_DISK_FULL) {
        return fail(output, "not written: the drive is full");
      }
      return fail(output, "write failed (DOS error " + std::to_string(write) + ")");
    }
    std::optional<fs::perms> replaced;
    if (fs::exists(output, error)) replaced = fs::status(output, error).permissions();
    fs::rename(temporary, output, error);
    temporary_pending = 0;
    if (error) {
      const std::string why = error.message();
      remove_temporary();
      return fail(output, "cannot be replaced: " + why);
    }
    give_permissions(output, replaced);
    return true;
  }

  bool optimize(const std::string& input) {
    if (!is_regular_file(input)) return fail(input, "no such file");
    if (upper(fs::path(input).filename().string()).find(".PL3") != std::string::npos) {
      return fail(input, "Only 2-dimensional drawings can be optimized with this program.");
    }
    const std::string output = output_path(command, fs::path(input));
    if (command.output.empty() && same_file(input, output)) return fail(input, "the output would replace the input");
    std::string dos_input;
    if (machine.dos.dos_name_of(input, dos_input) != DOS_OK) {
      return fail(input, "not reachable through the drives (see PLANCRAFT_DRIVES)");
    }
    if (command.large && !size_store_to(input)) return fail(input, "cannot be opened");
    if (!command.quiet) out << "Optimizing " << input << " to " << output << "...\n" << std::flush;

    clear_plot_store(optimizer.store);
    if (read_plot_drawing(optimizer, dos_input) != STATUS_OK) {
      return fail(input, "cannot be opened (DOS error " + std::to_string(optimizer.open_status) + ")");
    }
    const PenTravel before = measure_stored_pen_travel(optimizer.store);
    optimize_plot_order(optimizer);
    const bool whole = report_store_limits(input);
    if (!save(output)) return false;
    report_warnings(input, optimizer.store.report);
    if (!command.quiet) {
      const PenTravel after =
          measure_pen_travel(optimizer.store, plot_write_sequence(optimizer), optimizer.plot_reversed);
      out << pen_travel_line(input, before, after) << '\n';
    }
    return whole;
  }
};
}  // namespace

int run_plot_shell(const PlotCommandLine& command, std::ostream& out, std::ostream& err) {
  if (command.help) {
    out << plot_usage_text();
    return 0;
  }
  if (command.version) {
    out << VERSION << '\n';
    return 0;
  }
  if (!command.usage_error.empty()) {
    err << "plotopt: " << command.usage_error << "\nTry 'plotopt --help' for more information.\n";
    return 2;
  }
  if (!command.directory.empty() && !fs::is_directory(command.directory)) {
    err << "plotopt: " << command.directory << ": no such directory\n";
    return 1;
  }

  BatchTerminal terminal;
  Machine machine(profile_from_environment(), terminal);
  Console console(machine);
  set_attribute_roles(console, 1);
  PlotStore store;
  store.show_messages = false;
  Optimizer optimizer(console, store);
  read_optimizer_environment(optimizer);
  if (command.reverse) optimizer.reverse_lines = true;
  if (!command.large && !reserve_plot_store(optimizer)) {
    err << "plotopt: not enough memory is available for the drawing store\n";
    return 1;
  }

  remove_temporary_on_signals();
  bool all_optimized = true;
  PlotShell shell{command, out, err, machine, optimizer};
  for (const std::string& file : command.files) all_optimized = shell.optimize(file) && all_optimized;
  release_plot_store(optimizer);
  return all_optimized ? 0 : 1;
}
