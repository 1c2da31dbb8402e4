#include "breakpl/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

#include "breakpl/drawing_lines.h"
#include "breakpl/part_files.h"
#include "breakpl/splitter.h"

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

/// Parts NAME1.EXT, NAME2.EXT, ... of NAME.EXT as host files.
class NumberedParts : public SplitTarget {
 public:
  NumberedParts(const fs::path& input, const fs::path& folder, bool quiet, std::ostream& out)
      : input_(input), folder_(folder), quiet_(quiet), out_(out) {}

  PartOpen open_part() override {
    ++number_;
    const fs::path name = input_.filename();
    const std::string path =
        (folder_ / (name.stem().string() + std::to_string(number_) + name.extension().string())).string();
    std::error_code error;
    if (fs::equivalent(path, input_, error)) {
      part_ = HostPartFile{path, {}, -1};
      reason = "the part would replace the input";
      return PartOpen::FAILED;
    }
    return open_host_part(path, part_, reason) ? PartOpen::OPENED : PartOpen::FAILED;
  }
  bool write_part(std::string_view bytes) override { return write_host_part(part_, bytes, reason); }
  bool finish_part(const PartCounts& counts) override {
    if (!finish_host_part(part_, reason)) return false;
    if (!quiet_) {
      out_ << part_.final_path << ": " << counts.entities << " entities, " << counts.points << " points\n"
           << std::flush;
    }
    return true;
  }
  void discard_part() override { discard_host_part(part_); }

  const std::string& part_path() const { return part_.final_path; }
  std::string reason;

 private:
  fs::path input_;
  fs::path folder_;
  bool quiet_;
  std::ostream& out_;
  int number_ = 0;
  HostPartFile part_;
};

struct Shell {
  const BreakplCommand& command;
  std::ostream& out;
  std::ostream& err;

  bool fail(const std::string& file, const std::string& why) {
    err << "breakpl: " << file << ": " << why << '\n';
    return false;
  }
  void warn(const std::string& file, const std::string& what) {
    err << "breakpl: warning: " << file << ": " << what << '\n';
  }

  bool split(const std::string& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return fail(file, "no such file");
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return fail(file, std::string("cannot be opened: ") + std::strerror(errno));
    const fs::path input(file);
    const fs::path folder = command.directory.empty() ? input.parent_path() : fs::path(command.directory);
    HostByteSource source(descriptor);
    LineReader lines(source);
    NumberedParts parts(input, folder, command.quiet, out);
    const SplitResult result = split_drawing(lines, parts);
    ::close(descriptor);

    if (result.missing_edge_references > 0) {
      warn(file, std::to_string(result.missing_edge_references) +
                     " face references to missing edges, written as the point 0, 0, 0");
    }
    if (result.last_record == CutShort::SHORTENED) {
      warn(file, "the file ends inside its last record, which was written with the lines it has");
    } else if (result.last_record == CutShort::LEFT_OUT) {
      warn(file, "the file ends inside its last record, which was left out");
    }
    switch (result.end) {
      case SplitEnd::COMPLETE:
        if (result.parts_written == 0) return fail(file, "no complete entity record: no part written");
        return true;
      case SplitEnd::NO_ENTITY: return fail(file, "the file ends before its first entity record: no part written");
      case SplitEnd::READ_FAILED:
        return fail(file, std::string("read failed: ") + std::strerror(source.error) + " (" +
                              std::to_string(result.parts_written) + " parts written)");
      case SplitEnd::OPEN_FAILED: return fail(parts.part_path(), "cannot be created: " + parts.reason);
      case SplitEnd::WRITE_FAILED: return fail(parts.part_path(), "write failed: " + parts.reason);
      case SplitEnd::ABANDONED:
      case SplitEnd::TERMINATED: break;
    }
    return fail(file, "stopped");
  }
};
}  // namespace

int run_breakpl_shell(const BreakplCommand& command, std::ostream& out, std::ostream& err) {
  if (command.help) {
    out << breakpl_usage_text();
    return 0;
  }
  if (command.version) {
    out << VERSION << '\n';
    return 0;
  }
  if (!command.usage_error.empty()) {
    err << "breakpl: " << command.usage_error << "\nTry 'breakpl --help' for more information.\n";
    return 2;
  }
  std::error_code error;
  if (!command.directory.empty() && !fs::is_directory(command.directory, error)) {
    err << "breakpl: " << command.directory << ": no such directory\n";
    return 1;
  }
  Shell shell{command, out, err};
  bool all_split = true;
  for (const std::string& file : command.files) all_split = shell.split(file) && all_split;
  return all_split ? 0 : 1;
}
