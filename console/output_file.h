#pragma once
// An output that replaces a file only once it is complete. It is written
// under a temporary name in the folder of its final name and takes that
// name in one rename at the end, so a failed write, a full drive, ESC or a
// signal leaves a file of the final name as it was, and the temporary file
// is removed: by the writer that gives it up, or by the signal handlers of
// platform/unfinished_files.h while it is being written. Every writer of
// the programs, in the menus and in the shell forms, writes through this.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

/// The final host path that names the standard output: the output goes
/// there as it is written, with no temporary file and no rename, so what a
/// failed writer wrote before it failed has gone out.
constexpr std::string_view STANDARD_OUTPUT_PATH = "-";

struct OutputFile {
  OutputFile() = default;
  /// An output still unfinished here (its writer unwound: memory ran out)
  /// is abandoned.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// The DOS name the output takes; its folder holds the temporary file.
  std::string final_name;
  /// The shell forms name an output by host path: when set, the output
  /// takes this path (in the folder of final_name) instead.
  std::string final_host_path;
  std::string temporary_name;
  uint16_t handle = 0;
  /// The temporary file's slot among the files a signal removes, -1 for none.
  int held_slot = -1;
  /// Whose file services the output was made with.
  Console* console = nullptr;
};

/// Creates the temporary file beside the final name, open for reading and
/// writing, under a random name where no entry was. Status 0; else the DOS
/// error (handle 0, nothing created): an existing final file that is
/// read-only or a folder is refused at once (access denied), as creating it
/// would be, so nothing is written in vain.
void create_output_file(Console& console, std::string_view final_name, std::string_view final_host_path,
                        OutputFile& output, int16_t& status);

/// Puts what DOS still holds into the file, closes it and gives it the
/// final name, replacing a file of that name in one step. STATUS_OK; else
/// DOS_DISK_FULL when the last bytes did not fit, or the DOS error of the
/// rename; on failure the temporary file is removed and an old file of the
/// final name stays as it was.
int16_t commit_output_file(Console& console, OutputFile& output);

/// The end of a writer: gives the output up when write_status tells a
/// failed write, else commits it; a commit that finds the drive full makes
/// write_status STATUS_FAILED, one that cannot put the file in place sets
/// create_status to the DOS error.
void finish_output_file(Console& console, OutputFile& output, int16_t& create_status, int16_t& write_status);

/// What the user is told when an output could not be written whole: the
/// drive was full (STATUS_FAILED, DOS_DISK_FULL) or another write error. The
/// output was never put in place, so an old file of its name is unchanged.
std::string unwritten_output_text(const std::string& name, int16_t write_status, bool old_file_exists);

/// Closes and removes the temporary file; a file of the final name stays.
void abandon_output_file(Console& console, OutputFile& output);
