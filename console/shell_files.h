#pragma once
// What the shell forms of the programs share about files. A file given on
// the command line is a host path, reached through the drives whatever its
// name, length or folder depth; an output is written beside its host path
// and takes exactly that name (console/output_file.h); failures are told
// in the host's words, and every name or value in a message is shown with
// its control bytes escaped.

#include <ostream>
#include <string>
#include <string_view>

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

/// The shell forms' file services take host paths of any length.
void take_host_path_lengths(Console& console);

/// A private folder of the host's temporary directory (or, when no drive
/// reaches that, of the current one) for a file a program writes only for
/// itself (plview's drawing made of a DXF file); held for removal by the
/// signal handlers while it exists.
struct ScratchFolder {
  std::string folder;
  int held_slot = -1;
  /// The file in the folder.
  std::string file() const;
};
/// False with the reason.
bool make_scratch_folder(Console& console, ScratchFolder& scratch, std::string& reason);
/// Removes the file, if any, and the folder.
void remove_scratch_folder(ScratchFolder& scratch);
