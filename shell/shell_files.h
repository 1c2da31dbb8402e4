#pragma once
// What the shell forms of the programs share about files. A file given on
// the command line is a host path, reached through the drives whatever its
// name, length or folder depth; an output is written beside its host path
// and takes exactly that name (console/output_file.h); failures are told
// in the host's words, and every name or value in a message is shown with
// its control bytes escaped.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "platform/machine_profile.h"

/// What every shell form looks at before its work.
struct ShellStart {
  std::string_view program;        // "dxftrans", the start of every message
  std::string_view version_line;   // "dxftrans 0.1.0"
  std::string (*usage_text)();     // the text of --help
  bool help = false;
  bool version = false;
  std::string_view usage_error;
  std::string_view directory;      // -d, empty when not given
};

/// --help and --version answered on out (exit 0, or 1 when out takes
/// nothing: a full device), a usage error or a drive map that cannot be
/// used told on err (exit 2), a -d that is no folder (exit 1): the exit
/// status to end with; -1 when the work goes on.
int start_shell_command(const ShellStart& start, const MachineProfile& profile, std::ostream& out, std::ostream& err);

/// "PROGRAM: WHY" and the hint to --help on err; the exit status of a usage error, 2.
int tell_usage_error(std::string_view program, std::string_view why, std::ostream& err);

/// Where the outputs go, as the options gave it.
struct OutputChoice {
  const std::string& output;     // -o; "-" standard output
  bool output_given;
  const std::string& directory;  // -d
  bool directory_given;
  const std::string& report;     // --report; "-" standard output
};

/// Why the FILEs and the output options make no command ("no FILE given",
/// "-o takes one FILE only", ...), or an empty text.
std::string output_usage_error(const std::vector<std::string>& files, const OutputChoice& choice);

/// The DOS name of an existing host file or folder (a hidden one's alias);
/// false when no drive holds it.
bool shell_dos_name(Console& console, const std::string& host_path, std::string& dos_name);

/// An output named by host path: the DOS name the writer is given (its
/// folder's DOS name joined with the host name, where "\" and ":" stand
/// as "_", which tells the writer the folder and drive) and the host path
/// it takes once complete: a host name throughout, however it is spelt.
struct ShellOutput {
  std::string dos_name;
  std::string host_path;
};

/// Checks that the output can be written and names it; false with the
/// reason ("no such directory", "is a directory", "permission denied", "not
/// reachable through the drives (see PLANCRAFT_DRIVES)"). An output that is
/// a link is written in place of the file it points to; "-" is the
/// standard output, written as the work goes (console/output_file.h).
bool prepare_shell_output(Console& console, const std::string& host_path, ShellOutput& output, std::string& reason);

/// Why the input cannot be read, in the host's words ("no such file", "is a
/// directory", "permission denied"), or an empty text.
std::string shell_input_refusal(const std::string& host_path);

/// A DOS status of the file services in the host's words.
std::string dos_status_words(int status);

/// Whether two paths name the same file: the files compared, not the
/// spellings (a link, another case on a drive that ignores case). A path
/// that does not exist yet is compared by its folder and its name.
bool same_host_file(const std::string& a, const std::string& b);

/// What a path names, as same_host_file compares paths, so that a command
/// finds the paths of one file without comparing every pair: an existing
/// file by its device and inode, any other path by its folder (links and
/// "." resolved) and its name. Folders are resolved once per command.
class HostFileIdentities {
 public:
  std::string identity(const std::string& path);

 private:
  std::unordered_map<std::string, std::string> folders_;
};

/// Two FILEs whose outputs clash: output `first` is output `second` too
/// (same_output, second after first), or it is input `second`.
struct OutputClash {
  size_t first = 0;
  size_t second = 0;
  bool same_output = false;
};
/// The first clash in the order of the files, as comparing every output
/// with every later output and every other input finds it; none when
/// every output is its own.
std::optional<OutputClash> find_output_clash(const std::vector<std::string>& inputs,
                                             const std::vector<std::string>& outputs);

/// The shell forms' file services take host paths of any length.
void take_host_path_lengths(Console& console);

/// A private folder of the host's temporary directory (or, when no drive
/// reaches that, of the current one) for a file a program writes only for
/// itself (plview's drawing made of a DXF file); held for removal by the
/// signal handlers while it exists.
struct ScratchFolder {
  std::string folder;
  int held_slot = -1;
  /// The name of the file in the folder, and its hold when it is made here.
  std::string file_name = "SCRATCH";
  int file_held_slot = -1;
  /// The file in the folder.
  std::string file() const;
};
/// False with the reason.
bool make_scratch_folder(Console& console, ScratchFolder& scratch, std::string& reason);
/// Removes the file, if any, and the folder.
void remove_scratch_folder(ScratchFolder& scratch);

/// Removes the scratch folder on every way out of the scope.
struct ScratchFolderRemoval {
  ScratchFolder& scratch;
  ~ScratchFolderRemoval() { remove_scratch_folder(scratch); }
};

/// A FILE given as "-": standard input, read whole into a scratch folder
/// so it is translated as a file is. Its first bytes choose the file's
/// name (`name_of` gets them and gives a name with the extension that
/// tells the translation what the file is). False with the reason.
bool copy_standard_input(Console& console, ScratchFolder& scratch,
                         std::string (*name_of)(std::string_view first_bytes, bool three_d), bool three_d,
                         std::string& reason);

/// Whether a file's first bytes are those of an ASCII DXF file: its first
/// line a group code (a number alone), where a drawing's first line holds
/// the five numbers of its header.
bool begins_like_dxf(std::string_view first_bytes);
