#include "breakpl/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

#include "breakpl/split_summary.h"
#include "breakpl/splitter.h"
#include "console/console.h"
#include "console/dos_files.h"
#include "console/out_of_memory.h"
#include "console/output_file.h"
#include "console/shell_files.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_input_check.h"
#include "format/drawing_lines.h"
#include "platform/batch_terminal.h"
#include "platform/host_file_calls.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* VERSION = "breakpl 0.1.0";

class HostByteSource : public ByteSource {
 public:
  explicit HostByteSource(int descriptor) : descriptor_(descriptor) {}
  bool read(std::span<char> buffer, size_t& bytes_read) override {
    while (true) {
      const ssize_t got = ::read(descriptor_, buffer.data(), buffer.size());
      if (got >= 0) {
        bytes_read = static_cast<size_t>(got);
        return true;
      }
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
  const ssize_t got = pread(descriptor, first_bytes.data(), first_bytes.size(), 0);
  if (got < 0) return {};
  first_bytes.resize(static_cast<size_t>(got));
  return drawing_input_problem(first_bytes);
}

/// The host path of part n of NAME.EXT: NAME<n>.EXT in the folder.
std::string part_path(const fs::path& input, const fs::path& folder, int number) {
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
    ++number_;
    path_ = part_path(input_, folder_, number_);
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
    if (const int16_t status = commit_output_file(console_, part_); status != STATUS_OK) {
      reason = dos_status_words(status);
      return false;
    }
    if (!quiet_) out_ << printable_text(part_line(path_, counts)) << '\n' << std::flush;
    return true;
  }
  void discard_part() override { abandon_output_file(console_, part_); }

  const std::string& part_path_now() const { return path_; }
  std::string reason;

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

struct Shell {
  const BreakplCommand& command;
  std::ostream& out;
  std::ostream& err;
  Console& console;

  bool fail(const std::string& file, const std::string& why) {
    err << "breakpl: " << printable_text(file) << ": " << printable_text(why) << '\n';
    return false;
  }
  void warn(const std::string& file, const std::string& what) {
    err << "breakpl: warning: " << printable_text(file) << ": " << what << '\n';
  }

  fs::path folder_for(const fs::path& input) const {
    return command.directory.empty() ? input.parent_path() : fs::path(command.directory);
  }

  /// Refused before anything is written: two FILEs whose parts would share
  /// names, or parts that would replace another FILE.
  bool check_parts() {
    const auto& files = command.files;
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string first = part_path(fs::path(files[i]), folder_for(fs::path(files[i])), 1);
      for (size_t j = 0; j < files.size(); ++j) {
        if (i == j) continue;
        std::string why;
        if (j > i && same_host_file(first, part_path(fs::path(files[j]), folder_for(fs::path(files[j])), 1))) {
          why = files[i] + " and " + files[j] + " would both write " + first;
        } else if (same_host_file(first, files[j])) {
          why = "a part of " + files[i] + " would replace " + files[j];
        }
        if (!why.empty()) {
          err << "breakpl: " << printable_text(why) << ": nothing was split\n";
          return false;
        }
      }
    }
    return true;
  }

  bool split(const std::string& file) {
    if (const std::string refusal = shell_input_refusal(file); !refusal.empty()) return fail(file, refusal);
    const int descriptor = host::open(file, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return fail(file, std::string("cannot be opened: ") + std::strerror(errno));
    if (const std::string problem = drawing_problem(descriptor); !problem.empty()) {
      ::close(descriptor);
      return fail(file, problem);
    }
    const fs::path input(file);
    HostByteSource source(descriptor);
    LineReader lines(source);
    NumberedParts parts(console, input, folder_for(input), command.quiet, out);
    const SplitResult result = split_drawing(lines, parts);
    ::close(descriptor);

    for (const std::string& warning : split_warnings(result)) warn(file, warning);
    switch (result.end) {
      case SplitEnd::COMPLETE:
        if (result.parts_written == 0) return fail(file, "no complete entity record: no part written");
        return true;
      case SplitEnd::NO_ENTITY: return fail(file, "the file ends before its first entity record: no part written");
      case SplitEnd::READ_FAILED:
        return fail(file, std::string("read failed: ") + std::strerror(source.error) + " (" +
                              std::to_string(result.parts_written) + " parts written)");
      case SplitEnd::OPEN_FAILED: return fail(parts.part_path_now(), "cannot be created: " + parts.reason);
      case SplitEnd::WRITE_FAILED:
        return fail(parts.part_path_now(), "write failed: " + parts.reason + "; a part of that name is unchanged");
      case SplitEnd::ABANDONED:
      case SplitEnd::TERMINATED: break;
    }
    return fail(file, "stopped");
  }
};
}  // namespace

int run_breakpl_shell(const BreakplCommand& command, std::ostream& out, std::ostream& err) {
  const MachineProfile profile = profile_from_environment();
  const ShellStart start{"breakpl", VERSION, breakpl_usage_text, command.help,
                         command.version, command.usage_error, command.directory};
  if (const int status = start_shell_command(start, profile, out, err); status >= 0) return status;
  BatchTerminal terminal;
  Machine machine(profile, terminal);
  Console console(machine);
  take_host_path_lengths(console);
  Shell shell{command, out, err, console};
  if (!shell.check_parts()) return 2;
  bool all_split = true;
  for (const std::string& file : command.files) {
    all_split = naming_out_of_memory(file, [&] { return shell.split(file); }) && all_split;
  }
  return all_split ? 0 : 1;
}
