/*
 * Splits each drawing of a command line into numbered part files and turns the outcomes into an
 * exit status. run_breakpl_shell gathers the inputs, stops the whole command when output names
 * collide, and then hands run_batch a function that makes a new Shell for each input. Shell::split
 * checks the input and passes its bytes through HostByteSource and LineReader to split_drawing,
 * which calls back into NumberedParts to open, write and finish each part. The list of finished
 * parts then comes back to Shell::run for the report. The Shells share one Console, while result,
 * report and part list belong to one input.
 */
#include "breakpl/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "breakpl/split_summary.h"
#include "breakpl/splitter.h"
#include "console/console.h"
#include "console/dos_files.h"
#include "console/out_of_memory.h"
#include "console/output_file.h"
#include "shell/shell_batch.h"
#include "shell/shell_files.h"
#include "shell/shell_inputs.h"
#include "shell/shell_report.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_input_check.h"
#include "format/drawing_lines.h"
#include "platform/batch_terminal.h"
#include "platform/host_file_calls.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* VERSION = "breakpl 0.1.0";

// Borrows the descriptor: Shell::split opens it and closes it once the splitter has returned. The
// failure code is kept in error because the close that follows may change errno before the message
// is made.
class HostByteSource : public ByteSource {
 public:
  explicit HostByteSource(int descriptor) : descriptor_(descriptor) {}
  bool read(std::span<char> buffer, size_t& bytes_read) override {
    while (true) {
      const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
      // Zero bytes is a success too: it is how read tells the end of the file, and must not be
      // taken for a failure.
      if (got >= 0) {
        bytes_read = static_cast<size_t>(got);
        return true;
      }
      // A signal that interrupts the call before any byte arrives is no fault of the file, so the
      // read is tried again.
      if (errno != EINTR) {
        error = errno;
        return false;
      }
    }
  }
  int error = 0;

 private:
  int descriptor_;
};

/// Why the open file cannot be a drawing, judged from its first bytes as
/// dxftrans and plotopt judge theirs; empty when it may be one (or cannot
/// be read, which the split then tells).
std::string drawing_problem(int descriptor) {
  std::string first_bytes(INPUT_CHECK_BYTES, '\0');
  // pread leaves the file offset alone, so the split still starts at the first byte.
  const ssize_t got = pread(descriptor, first_bytes.data(), first_bytes.size(), 0);
  if (got < 0) return {};
  // Cuts off the NUL padding when the file is shorter than the check size, so that only bytes of
  // the file are judged.
  first_bytes.resize(static_cast<size_t>(got));
  return drawing_input_problem(first_bytes);
}

/// The host path of part n of NAME.EXT: NAME<n>.EXT in the folder.
std::string part_path(const fs::path& input, const fs::path& folder, int number) {
  // Only the last extension is split off: part 2 of BIG.PL3 is BIG2.PL3, and part 2 of A.B.PL3 is
  // A.B2.PL3.
  const fs::path name = input.filename();
  return (folder / (name.stem().string() + std::to_string(number) + name.extension().string())).string();
}

/// Parts NAME1.EXT, NAME2.EXT, ... of NAME.EXT, written through the DOS
/// file services under their host paths.
class NumberedParts : public SplitTarget {
 public:
  NumberedParts(Console& console, const fs::path& input, const fs::path& folder, bool quiet, std::ostream& out)
      : console_(console), input_(input), folder_(folder), quiet_(quiet), out_(out) {}

  PartOpen open_part() override {
    // Counted before anything can fail, so that path_ names the part being tried when Shell::split
    // words the failure.
    ++number_;
    path_ = part_path(input_, folder_, number_);
    // The added number keeps the two names from being spelled alike, so this is for two names of
    // one file, such as a link.
    if (same_host_file(path_, input_.string())) {
      reason = "the part would replace the input";
      return PartOpen::FAILED;
    }
    ShellOutput target;
    if (!prepare_shell_output(console_, path_, target, reason)) return PartOpen::FAILED;
    int16_t status = STATUS_OK;
    create_output_file(console_, target.dos_name, target.host_path, part_, status);
    if (status != STATUS_OK) {
      reason = dos_status_words(status);
      return PartOpen::FAILED;
    }
    return PartOpen::OPENED;
  }
  bool write_part(std::string_view bytes) override {
    int16_t status = STATUS_OK;
    write_block(console_, bytes, part_.handle, status);
    if (status != STATUS_OK) reason = dos_status_words(status);
    return status == STATUS_OK;
  }
  bool finish_part(const PartCounts& counts) override {
    // The commit comes first: a part that could not be put in place gets no line and does not
    // enter written, so neither the output nor the report claims it.
    if (const int16_t status = commit_output_file(console_, part_); status != STATUS_OK) {
      reason = dos_status_words(status);
      return false;
    }
    if (!quiet_) out_ << printable_text(part_line(path_, counts)) << '\n' << std::flush;
    written.push_back({path_, counts});
    return true;
  }
  // The splitter calls this after a failed finish_part as well as a failed write, so the part's
  // commit may already have been tried.
  void discard_part() override { abandon_output_file(console_, part_); }

  const std::string& part_path_now() const { return path_; }
  // Why the last open, write or commit failed; it means something only after one of those calls
  // has reported failure.
  std::string reason;
  /// The parts put in place, in order.
  std::vector<std::pair<std::string, PartCounts>> written;

 private:
  Console& console_;
  fs::path input_;
  fs::path folder_;
  bool quiet_;
  std::ostream& out_;
  int number_ = 0;
  std::string path_;
  OutputFile part_;
};

/// The inputs a folder stands for under -r.
constexpr std::string_view INPUT_EXTENSIONS[] = {".pl2", ".pl3"};

/// The folder of the parts: beside the input, or in -d (below it, the
/// folders of a walked input).
fs::path parts_folder(const BreakplCommand& command, const ShellInput& input) {
  // For a bare name such as BIG.PL3 the parent path is empty, and the part becomes the relative
  // BIG1.PL3. With -d out, an input from subfolder a has its parts in out/a.
  return command.directory.empty() ? fs::path(input.path).parent_path()
                                   : fs::path(command.directory) / input.subfolder;
}

/// Why the command splits nothing: two inputs whose parts would share
/// names, parts that would replace another input, a report that would
/// replace either; empty when there is none.
std::string parts_clash(const BreakplCommand& command, const std::vector<std::string>& files,
                        const std::vector<std::string>& first_parts) {
  // With -d out, x/BIG.PL3 and y/BIG.PL3 would both write out/BIG1.PL3. Without -d, BIG.PL3 and
  // BIG1.PL3 given together clash because the first part of one is the other input.
  if (const std::optional<OutputClash> clash = find_output_clash(files, first_parts)) {
    const std::string& first = files[clash->first];
    const std::string& second = files[clash->second];
    return clash->same_output ? first + " and " + second + " would both write " + first_parts[clash->first]
                              : "a part of " + first + " would replace " + second;
  }
  return report_clash(command.batch, files, first_parts);
}

/// One file's split: its lines go to out and err.
struct Shell {
  // Members are filled by position in run_breakpl_shell, so their order must match the braces
  // there.
  const BreakplCommand& command;
  std::ostream& out;
  std::ostream& err;
  Console& console;
  FileReport report;
  SplitResult result;
  std::vector<std::pair<std::string, PartCounts>> parts;

  /// A failure line; the first is the file's reason in the report.
  bool fail(const std::string& file, const std::string& why, FileStatus status = FileStatus::FAILED) {
    err << "breakpl: " << printable_text(file) << ": " << printable_text(why) << '\n';
    if (report.reason.empty()) {
      report.reason = why;
      report.status = status;
    }
    return false;
  }
  // For inputs that end with no part written; a split that breaks down while reading or writing
  // uses fail with its default status.
  bool refuse(const std::string& file, const std::string& why) { return fail(file, why, FileStatus::REFUSED); }

  /// The drawing split, with its object of the report when one is asked.
  FileOutcome run(const ShellInput& input) {
    report.input = input.path;
    FileOutcome outcome;
    // Must run before the report is put together, as it fills report, result and parts.
    outcome.ok = split(input);
    if (command.batch.report_given) {
      int64_t entities = 0, points = 0;
      std::vector<ReportRecord> part_records;
      // Parts finished before a failure count too: a file that fails at its third part still
      // reports the first two.
      for (const auto& [path, counts] : parts) {
        entities += counts.entities;
        points += counts.points;
        part_records.push_back(ReportRecord().text("path", path).number("entities", counts.entities).number(
            "points", counts.points));
      }
      if (!parts.empty()) {
        // Names the first part only; the full list goes into the record under "parts".
        report.output = parts.front().first;
        report.entities = entities;
        report.points = points;
      }
      ReportRecord warnings;
      warnings.number("missing_edge_references", result.missing_edge_references)
          .number("last_record_shortened", result.last_record == CutShort::SHORTENED ? 1 : 0)
          .number("last_record_left_out", result.last_record == CutShort::LEFT_OUT ? 1 : 0);
      ReportRecord record = file_report_record(report, warnings);
      record.objects("parts", part_records);
      outcome.report_line = record.line();
    }
    return outcome;
  }
  // Leaves the report's reason and status alone, so a file with warnings can still count as split.
  void warn(const std::string& file, const std::string& what) {
    err << "breakpl: warning: " << printable_text(file) << ": " << what << '\n';
  }

  bool split(const ShellInput& input) {
    const std::string& file = input.path;
    if (const std::string refusal = shell_input_refusal(file); !refusal.empty()) return refuse(file, refusal);
    const int descriptor = host::open(file, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return refuse(file, std::string("cannot be opened: ") + std::strerror(errno));
    if (const std::string problem = drawing_problem(descriptor); !problem.empty()) {
      ::close(descriptor);
      return refuse(file, problem);
    }
    HostByteSource source(descriptor);
    LineReader lines(source);
    NumberedParts numbered(console, fs::path(file), parts_folder(command, input), command.quiet, out);
    // Returns only when the split has ended, so the descriptor can be closed right after it.
    result = split_drawing(lines, numbered);
    ::close(descriptor);
    // Taken before the switch, so that each way out below leaves the finished parts for run to
    // report.
    parts = numbered.written;

    for (const std::string& warning : split_warnings(result)) warn(file, warning);
    switch (result.end) {
      case SplitEnd::COMPLETE:
        // Reached when an entity header was found but its record left nothing to write, for
        // example a header announcing 3 lines as the last line of the file.
        if (result.parts_written == 0) return refuse(file, "no complete entity record: no part written");
        return true;
      case SplitEnd::NO_ENTITY: return refuse(file, "the file ends before its first entity record: no part written");
      case SplitEnd::READ_FAILED:
        // Parts completed before the read error stay in place, hence their number in the message.
        return fail(file, std::string("read failed: ") + std::strerror(source.error) + " (" +
                              std::to_string(result.parts_written) + " parts written)");
      // The failure is told under the part's name rather than the input's, since the part is what
      // could not be made.
      case SplitEnd::OPEN_FAILED: return fail(numbered.part_path_now(), "cannot be created: " + numbered.reason);
      case SplitEnd::WRITE_FAILED:
        return fail(numbered.part_path_now(), "write failed: " + numbered.reason + "; a part of that name is unchanged");
      // NumberedParts does not answer ABANDONED; both ends share the plain message below.
      case SplitEnd::ABANDONED:
      case SplitEnd::TERMINATED: break;
    }
    return fail(file, "stopped");
  }
};
}  // namespace

int run_breakpl_shell(const BreakplCommand& command, std::ostream& out, std::ostream& err,
                      std::optional<int> progress_columns) {
  const MachineProfile profile = profile_from_environment();
  const ShellStart start{"breakpl", VERSION, breakpl_usage_text, command.help,
                         command.version, command.usage_error, command.directory};
  // A status of 0 or more ends the command here; a negative one means there are files to split.
  if (const int status = start_shell_command(start, profile, out, err); status >= 0) return status;
  BatchTerminal terminal;
  Machine machine(profile, terminal);
  // One command: folder listings and the free space are looked up once.
  const DosCommand command_lookups(machine.dos);
  Console console(machine);
  take_host_path_lengths(console);
  const ShellInputs walked = shell_inputs(command.files, command.batch.recursive, INPUT_EXTENSIONS);
  const bool walk_failed = tell_walk(walked, "breakpl", "drawings (.PL2, .PL3)", err);
  const std::vector<std::string> inputs = input_paths(walked);
  std::vector<std::string> first_parts;
  for (const ShellInput& input : walked.inputs) {
    // Kept in step with the inputs, one entry for each, because parts_clash uses the same index
    // for an input and its first part.
    first_parts.push_back(part_path(fs::path(input.path), parts_folder(command, input), 1));
  }
  // Checked before the report is opened or a folder made, so a refused command leaves no output
  // behind.
  if (const std::string clash = parts_clash(command, inputs, first_parts); !clash.empty()) {
    err << "breakpl: " << printable_text(clash) << ": nothing was split\n";
    return 2;
  }
  ShellReport report;
  if (!open_shell_report(command.batch, out, report, "breakpl", err)) return 1;
  // Only a walk combined with -d puts parts into subfolders of the directory; otherwise they go
  // beside the input or straight into the directory.
  if (command.batch.recursive && !command.directory.empty()) make_output_folders(first_parts);

  // Lines of the program go where the report does not.
  std::ostream& lines = report.to_standard_output() ? err : out;
  // A job count of 0 means one job for each processor. The width of 80 only fills the field when
  // there is no progress line.
  BatchRun run{"breakpl", inputs, command.batch.jobs > 0 ? command.batch.jobs : processor_count(),
               progress_columns.has_value() && !command.quiet, progress_columns.value_or(80), report.stream()};
  const auto work = [&](size_t file, std::ostream& file_out, std::ostream& file_err) {
    return naming_out_of_memory(walked.inputs[file].path, [&] {
      // Report, result and parts start empty for each input, so nothing carries over from another
      // file.
      return Shell{command, file_out, file_err, console, {}, {}, {}}.run(walked.inputs[file]);
    });
  };
  // run_batch stands first so that the files found are split even when the walk failed; the other
  // order would skip them.
  const bool all_split = run_batch(run, work, lines, err) && !walk_failed;
  return all_split ? 0 : 1;
}
