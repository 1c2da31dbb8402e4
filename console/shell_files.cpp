/*
 * Turns host paths from a command line into DOS names for the file services and puts failures into
 * the host's words. The output and input checks ask the host first, and errno carries the reason
 * from the failed call to the returned text; an output then has its folder looked up on the
 * drives. The scratch folder is made and removed by a pair of calls sharing one ScratchFolder,
 * where an empty folder name means there is nothing to remove. The start check comes before the
 * work and gives an exit status or -1.
 */
#include "console/shell_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>

#include "console/output_file.h"
#include "console/status.h"
#include "console/text.h"
#include "platform/dos_file_system.h"
#include "platform/host_file_calls.h"
#include "platform/unfinished_files.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* UNREACHABLE = "not reachable through the drives (see PLANCRAFT_DRIVES)";
constexpr const char* SCRATCH_FILE = "SCRATCH";

// A bare name such as "plan.pl2" has no parent part, and stat fails on an empty path, so the
// current folder stands in as ".".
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
  // Only the folder is resolved, as far as it exists; the file name is kept as spelt. So "./a.pl2"
  // and "a.pl2" compare equal, while "A.pl2" and "a.pl2" differ.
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
  // Standard output has no folder, link or drive to look at, so it returns before the checks with
  // the same text as both names.
  if (host_path == STANDARD_OUTPUT_PATH) {
    output = ShellOutput{host_path, host_path};
    return true;
  }
  std::error_code error;
  fs::path path(host_path);
  // Following the link here makes the later checks, the DOS name and the host path all speak of
  // the file pointed to. When the target is missing, canonical fails and the link's own path is
  // kept.
  if (fs::is_symlink(path, error)) {
    const fs::path target = fs::canonical(path, error);
    if (!error) path = target;
  }
  struct stat status {};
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
  // Creating an entry needs write and search permission on the folder. The test stops at the first
  // refusal, so errno still belongs to the access call that failed; no other call may come before
  // it is put into words.
  if (host::access(folder, W_OK | X_OK) != 0 || (exists && host::access(path, W_OK) != 0)) {
    reason = errno_words(errno);
    return false;
  }
  // No write bit at all is read-only, as DOS keeps the attribute, also for the superuser.
  if (exists && (status.st_mode & 0222) == 0) {
    reason = "permission denied";
    return false;
  }
  std::string dos_folder;
  if (!shell_dos_name(console, folder, dos_folder)) {
    reason = UNREACHABLE;
    return false;
  }
  // A folder name that already ends in a backslash, such as "C:\", must not get a second one;
  // "C:\OUT" and "plan.pl2" join as "C:\OUT\plan.pl2".
  if (dos_folder.back() != '\\') dos_folder.push_back('\\');
  output.dos_name = dos_folder + dos_part_of(path.filename().string());
  output.host_path = path.string();
  return true;
}

std::string shell_input_refusal(const std::string& host_path) {
  struct stat status {};
  if (host::stat(host_path, status) != 0) return errno == ENOENT ? "no such file" : errno_words(errno);
  if (S_ISDIR(status.st_mode)) return "is a directory";
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  // Opening the file lets the host itself decide on read permission. The regular-file test has to
  // come first, because opening a pipe that has no writer would wait.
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
  // With either file missing there is nothing to compare on disk, so the resolved paths decide. An
  // error inside equivalent counts as different files.
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  return comparable(a) == comparable(b);
}

void take_host_path_lengths(Console& console) { console.longest_file_name = std::numeric_limits<size_t>::max(); }

std::string ScratchFolder::file() const { return (fs::path(folder) / SCRATCH_FILE).string(); }

bool make_scratch_folder(Console& console, ScratchFolder& scratch, std::string& reason) {
  const char* temporary = std::getenv("TMPDIR");
  for (const std::string& base : {std::string(temporary != nullptr && *temporary ? temporary : "/tmp"), std::string(".")}) {
    std::string pattern = (fs::path(base) / "plancraft-XXXXXX").string();
    // mkdtemp replaces the Xs in place, so pattern holds the real folder name from here on. A base
    // where this fails, or that no drive reaches, gives way to the next one.
    if (mkdtemp(pattern.data()) == nullptr) continue;
    std::string dos_name;
    if (!shell_dos_name(console, pattern, dos_name)) {
      rmdir(pattern.c_str());
      continue;
    }
    std::error_code error;
    scratch.folder = pattern;
    // The absolute path stays right even if the working directory changes before the removal.
    scratch.held_slot = hold_unfinished_file(fs::absolute(pattern, error).string());
    return true;
  }
  reason = "no folder for a scratch file is reachable through the drives (see PLANCRAFT_DRIVES)";
  return false;
}

void remove_scratch_folder(ScratchFolder& scratch) {
  if (scratch.folder.empty()) return;
  ::unlink(scratch.file().c_str());
  ::rmdir(scratch.folder.c_str());
  // Let go only after the removal, so a signal in between still finds the folder held. The reset
  // below makes a second call return at once.
  release_unfinished_file(scratch.held_slot);
  scratch = ScratchFolder{};
}

int start_shell_command(const ShellStart& start, const MachineProfile& profile, std::ostream& out, std::ostream& err) {
  if (start.help || start.version) {
    if (start.help) {
      out << start.usage_text();
    } else {
      out << start.version_line << '\n';
    }
    // The stream may still be holding the text; only after the flush does its state tell whether
    // the device took it.
    out.flush();
    if (out) return 0;
    err << start.program << ": the " << (start.help ? "help" : "version")
        << " could not be written to standard output\n";
    return 1;
  }
  if (!start.usage_error.empty()) {
    err << start.program << ": " << start.usage_error << "\nTry '" << start.program << " --help' for more information.\n";
    return 2;
  }
  if (const std::string problem = drive_map_problem(profile.drive_map); !problem.empty()) {
    err << start.program << ": " << printable_text(problem) << '\n';
    return 2;
  }
  std::error_code error;
  if (!start.directory.empty() && !fs::is_directory(start.directory, error)) {
    err << start.program << ": " << printable_text(start.directory) << ": no such directory\n";
    return 1;
  }
  return -1;
}
