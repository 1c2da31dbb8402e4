/*
 * Stands between host paths and the DOS names the translation works with. A command first passes
 * start_shell_command, then has its inputs and outputs checked, each refusal coming back as words
 * for the message, and its outputs compared with each other and with the inputs before anything is
 * overwritten. Standard input takes a detour through a scratch folder, so that it has a path like
 * any other file. That folder and its file stay registered with the unfinished files until
 * remove_scratch_folder has deleted them. Most refusals are worded from errno, which must be read
 * before another call changes it.
 */
#include "shell/shell_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <vector>

#include "console/output_file.h"
#include "console/status.h"
#include "console/text.h"
#include "platform/dos_file_system.h"
#include "platform/host_file_calls.h"
#include "platform/unfinished_files.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* UNREACHABLE = "not reachable through the drives (see PLANCRAFT_DRIVES)";

// A bare name such as "out.dxf" has an empty parent, which stat and access could not look up; "."
// stands for it.
std::string folder_of(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

std::string errno_words(int error) {
  switch (error) {
    case ENOENT: return "no such file or directory";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a directory";
    case ENOTDIR: return "not a directory";
    case ENOSPC: return "no space left on device";
    case EROFS: return "read-only file system";
    default: return std::strerror(error);
  }
}

/// A host file name as the last part of a DOS name: what DOS reads as a
/// separator or a drive ("\", "/", ":") becomes "_", so a name such as
/// "..\y.pl2" stays a name in its folder and never becomes a path.
std::string dos_part_of(std::string name) {
  for (char& c : name) {
    if (c == '\\' || c == '/' || c == ':') c = '_';
  }
  return name;
}

/// The path a comparison uses for a file that may not exist yet.
std::string comparable(const std::string& path) {
  // Only the folder is resolved, since the file itself may be missing; weakly_canonical also
  // accepts a folder whose last parts do not exist. The last name is kept as spelt.
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
  return (folder / absolute.filename()).string();
}
}  // namespace

bool shell_dos_name(Console& console, const std::string& host_path, std::string& dos_name) {
  return console.machine.dos.dos_name_of(host_path, dos_name) == DOS_OK;
}

bool prepare_shell_output(Console& console, const std::string& host_path, ShellOutput& output, std::string& reason) {
  // Standard output has no folder or rights to check, so the marker itself serves as both names.
  if (host_path == STANDARD_OUTPUT_PATH) {
    output = ShellOutput{host_path, host_path};
    return true;
  }
  std::error_code error;
  fs::path path(host_path);
  // The link is followed before the checks, so that they and the final name concern the target and
  // the link survives. When the target cannot be resolved, the path stays that of the link.
  if (fs::is_symlink(path, error)) {
    const fs::path target = fs::canonical(path, error);
    if (!error) path = target;
  }
  struct stat status {};
  // Any failure of stat counts as not existing here; a bad folder is then told by the checks of
  // the folder below.
  const bool exists = host::stat(path, status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    reason = "is a directory";
    return false;
  }
  if (exists && !S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    return false;
  }
  const std::string folder = folder_of(path);
  struct stat folder_status {};
  if (host::stat(folder, folder_status) != 0) {
    reason = errno == ENOTDIR ? "not a directory" : "no such directory";
    return false;
  }
  if (!S_ISDIR(folder_status.st_mode)) {
    reason = "not a directory";
    return false;
  }
  // The folder needs write and search rights even when the file exists, because the output is
  // written beside it and then takes its name. The second test runs only if the first passes, so
  // errno belongs to the one that failed.
  if (host::access(folder, W_OK | X_OK) != 0 || (exists && host::access(path, W_OK) != 0)) {
    reason = errno_words(errno);
    return false;
  }
  // No write bit at all is read-only, as DOS keeps the attribute, also for the superuser.
  if (exists && (status.st_mode & 0222) == 0) {
    reason = "permission denied";
    return false;
  }
  // The output may not exist yet, so the drives are asked for its folder only and the name is
  // joined on.
  std::string dos_folder;
  if (!shell_dos_name(console, folder, dos_folder)) {
    reason = UNREACHABLE;
    return false;
  }
  // A drive's root already ends in a backslash, as in "C:\", and must not get a second one.
  if (dos_folder.back() != '\\') dos_folder.push_back('\\');
  // With the folder "C:\PLANS", a file "a:b.dxf" becomes "C:\PLANS\a_b.dxf" here, while host_path
  // keeps the colon.
  output.dos_name = dos_folder + dos_part_of(path.filename().string());
  output.host_path = path.string();
  return true;
}

std::string shell_input_refusal(const std::string& host_path) {
  struct stat status {};
  if (host::stat(host_path, status) != 0) return errno == ENOENT ? "no such file" : errno_words(errno);
  if (S_ISDIR(status.st_mode)) return "is a directory";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  // Opening is the real test of the right to read. It comes after the check of the type, because
  // opening a FIFO for reading would wait for a writer.
  const int descriptor = host::open(host_path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno_words(errno);
  ::close(descriptor);
  return {};
}

std::string dos_status_words(int status) {
  switch (status) {
    case DOS_FILE_NOT_FOUND: return "no such file";
    case DOS_PATH_NOT_FOUND: return "no such file or directory";
    case DOS_TOO_MANY_OPEN_FILES: return "too many open files";
    case DOS_ACCESS_DENIED: return "permission denied";
    case DOS_INVALID_DRIVE: return UNREACHABLE;
    case DOS_NOT_SAME_DEVICE: return "not on the same file system";
    case DOS_FILE_EXISTS: return "file exists";
    case DOS_DISK_FULL:
    case STATUS_FAILED: return "no space left on device";
    default: return "input/output error";
  }
}

bool same_host_file(const std::string& a, const std::string& b) {
  std::error_code error;
  // equivalent compares the files themselves and needs both to exist; if either is missing, the
  // resolved paths are compared instead.
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  return comparable(a) == comparable(b);
}

// The prefixes "file " and "path " keep the two kinds of identity from ever being equal. stat
// follows links, so a link and its target give the same identity.
std::string HostFileIdentities::identity(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    return "file " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  }
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  const std::string folder = absolute.parent_path().string();
  // The key is the folder as spelt, the value its resolved form, so two spellings of one folder
  // take two entries with equal values. An entry is never refreshed: use one object for one pass
  // over the paths.
  auto found = folders_.find(folder);
  if (found == folders_.end()) {
    found = folders_.emplace(folder, fs::weakly_canonical(absolute.parent_path(), error).string()).first;
  }
  return "path " + (fs::path(found->second) / absolute.filename()).string();
}

// Indexes the files by identity, then finds for each output the nearest later output and the first
// other input with the same identity. With outputs a, b, a and inputs x, a, y, output 0 meets
// output 2 and input 1; the lower number wins, so the answer is input 1.
std::optional<OutputClash> find_output_clash(const std::vector<std::string>& inputs,
                                             const std::vector<std::string>& outputs) {
  HostFileIdentities identities;
  std::vector<std::string> output_of(outputs.size());
  // The files of each identity, in the order of the files.
  std::unordered_map<std::string, std::vector<size_t>> writing, reading;
  for (size_t i = 0; i < outputs.size(); ++i) {
    output_of[i] = identities.identity(outputs[i]);
    writing[output_of[i]].push_back(i);
  }
  for (size_t i = 0; i < inputs.size(); ++i) reading[identities.identity(inputs[i])].push_back(i);
  constexpr size_t NONE = std::numeric_limits<size_t>::max();
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::vector<size_t>& same_output = writing[output_of[i]];
    // The indexes were added in ascending order, which upper_bound relies on: in the list 0, 2 it
    // gives 2 for file 0 and the end for file 2.
    const auto later = std::upper_bound(same_output.begin(), same_output.end(), i);
    const size_t next_writer = later == same_output.end() ? NONE : *later;
    size_t reader = NONE;
    if (const auto found = reading.find(output_of[i]); found != reading.end()) {
      for (const size_t j : found->second) {
        // A file whose output is its own input is no clash here. Each index stands once in the
        // list, so the loop looks at two entries at most.
        if (j == i) continue;
        reader = j;
        break;
      }
    }
    if (next_writer == NONE && reader == NONE) continue;
    // NONE is the largest value, so a missing partner loses the comparison. On a tie, where file j
    // both writes and reads the path, the shared output is told.
    if (next_writer <= reader) return OutputClash{i, next_writer, true};
    return OutputClash{i, reader, false};
  }
  return std::nullopt;
}

void take_host_path_lengths(Console& console) { console.longest_file_name = std::numeric_limits<size_t>::max(); }

std::string ScratchFolder::file() const { return (fs::path(folder) / file_name).string(); }

bool make_scratch_folder(Console& console, ScratchFolder& scratch, std::string& reason) {
  const char* temporary = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The current folder is tried when the first base takes no
  // folder or no drive reaches it.
  for (const std::string& base : {std::string(temporary != nullptr && *temporary ? temporary : "/tmp"), std::string(".")}) {
    std::string pattern = (fs::path(base) / "plancraft-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so from here on pattern is the path of the new
    // folder.
    if (mkdtemp(pattern.data()) == nullptr) continue;
    std::string dos_name;
    if (!shell_dos_name(console, pattern, dos_name)) {
      rmdir(pattern.c_str());
      continue;
    }
    std::error_code error;
    scratch.folder = pattern;
    // Held by absolute path, since the base may be "." and a relative name would depend on the
    // working directory at the time of removal.
    scratch.held_slot = hold_unfinished_file(fs::absolute(pattern, error).string());
    return true;
  }
  reason = "no folder for a scratch file is reachable through the drives (see PLANCRAFT_DRIVES)";
  return false;
}

// The file goes before the folder because rmdir takes only an empty one. Each hold is released
// after its removal, so a signal in between still finds the path registered. The final reset makes
// a second call return at once.
void remove_scratch_folder(ScratchFolder& scratch) {
  if (scratch.folder.empty()) return;
  ::unlink(scratch.file().c_str());
  release_unfinished_file(scratch.file_held_slot);
  ::rmdir(scratch.folder.c_str());
  release_unfinished_file(scratch.held_slot);
  scratch = ScratchFolder{};
}

// Reads the start of the input before creating the file, because the file's name depends on it. On
// failure the folder, and perhaps a partial copy, stay in scratch for the caller to remove with
// remove_scratch_folder.
bool copy_standard_input(Console& console, ScratchFolder& scratch,
                         std::string (*name_of)(std::string_view first_bytes, bool three_d), bool three_d,
                         std::string& reason) {
  if (!make_scratch_folder(console, scratch, reason)) return false;
  std::vector<char> block(1 << 16);
  size_t filled = 0;
  bool ended = false;
  // Enough of the start to tell what the file is.
  while (filled < 4096 && !ended) {
    const ssize_t got = ::read(STDIN_FILENO, block.data() + filled, block.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    ended = got == 0;
    filled += static_cast<size_t>(got);
  }
  scratch.file_name = name_of(std::string_view(block.data(), filled), three_d);
  int copy = -1;
  {
    // Ending signals wait until the new file is registered; otherwise one arriving between the two
    // calls would leave the file behind, and with it the folder.
    const EndingSignalsDeferred deferred;
    // O_EXCL and O_NOFOLLOW make the call fail rather than write to a file or link already there;
    // 0600 keeps the copy to its owner.
    copy = ::open(scratch.file().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (copy >= 0) {
      std::error_code error;
      scratch.file_held_slot = hold_unfinished_file(fs::absolute(scratch.file(), error).string());
    }
  }
  if (copy < 0) {
    reason = std::string("cannot be copied: ") + std::strerror(errno);
    return false;
  }
  bool copied = true;
  for (;;) {
    // The first pass writes the bytes read above to choose the name. write may take only a part,
    // so the loop goes on from where it stopped.
    for (size_t written = 0; written < filled && copied;) {
      const ssize_t put = ::write(copy, block.data() + written, filled - written);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        // A write that returns 0 sets no errno, so it is told as a full device.
        reason = std::string("cannot be copied: ") + std::strerror(put < 0 ? errno : ENOSPC);
        copied = false;
      } else {
        written += static_cast<size_t>(put);
      }
    }
    // The end is tested after writing, so the bytes of a short input are written although ended is
    // already set.
    if (!copied || ended) break;
    const ssize_t got = ::read(STDIN_FILENO, block.data(), block.size());
    if (got < 0 && errno == EINTR) {
      // The retry passes through the write loop again; without the zero, the last block would be
      // written twice.
      filled = 0;
      continue;
    }
    if (got < 0) {
      reason = std::string("cannot be read: ") + std::strerror(errno);
      copied = false;
      break;
    }
    filled = static_cast<size_t>(got);
    ended = got == 0;
  }
  ::close(copy);
  return copied;
}

bool begins_like_dxf(std::string_view first_bytes) {
  const size_t end = first_bytes.find('\n');
  // Without a line break end is npos, and the whole text counts as the line.
  std::string_view line = first_bytes.substr(0, end);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty()) return false;
  // "  0" followed by a carriage return is trimmed to "0" and passes; "1 2 3 4 5" fails at its
  // inner spaces.
  return std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The first reason found is the one told: an empty -o given together with -d is reported as an
// empty name.
std::string output_usage_error(const std::vector<std::string>& files, const OutputChoice& choice) {
  if (files.empty()) return "no FILE given";
  if ((choice.output_given && choice.output.empty()) || (choice.directory_given && choice.directory.empty())) {
    return "an empty name is no output";
  }
  if (choice.output_given && choice.directory_given) return "-o and -d exclude each other";
  if (choice.output_given && files.size() > 1) return "-o takes one FILE only";
  if (choice.output == "-" && choice.report == "-") return "-o - and --report - both write to standard output";
  return {};
}

int tell_usage_error(std::string_view program, std::string_view why, std::ostream& err) {
  err << program << ": " << why << "\nTry '" << program << " --help' for more information.\n";
  return 2;
}

int start_shell_command(const ShellStart& start, const MachineProfile& profile, std::ostream& out, std::ostream& err) {
  // Answered before the other checks, so that help is still given when the options or the drive
  // map are wrong. With both flags set, help wins.
  if (start.help || start.version) {
    if (start.help) {
      out << start.usage_text();
    } else {
      out << start.version_line << '\n';
    }
    // A buffered stream may notice a full device only when flushed, so the flush must come before
    // the test of out.
    out.flush();
    if (out) return 0;
    err << start.program << ": the " << (start.help ? "help" : "version")
        << " could not be written to standard output\n";
    return 1;
  }
  if (!start.usage_error.empty()) return tell_usage_error(start.program, start.usage_error, err);
  if (const std::string problem = drive_map_problem(profile.drive_map); !problem.empty()) {
    err << start.program << ": " << printable_text(problem) << '\n';
    return 2;
  }
  std::error_code error;
  // An error while looking, such as a missing right, also makes is_directory false and is told in
  // the same words.
  if (!start.directory.empty() && !fs::is_directory(start.directory, error)) {
    err << start.program << ": " << printable_text(start.directory) << ": no such directory\n";
    return 1;
  }
  return -1;
}
