#pragma once
// The inputs of a shell command: its FILE operands, and with -r the files
// a folder operand holds, in it and in every folder below it. A walk takes
// the files of the program's extensions (in any case), in the order of
// their names folder by folder, and passes over hidden entries (a name
// that starts with a period) and links that lead out of the folder
// walked; a folder reached twice (through a link) is walked once.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ShellInput {
  /// The operand, or the operand joined with the path below it.
  std::string path;
  /// The folders between the walked operand and the file ("a/b"), which
  /// its outputs keep under -d; empty for an operand named itself.
  std::string subfolder;
};

struct ShellInputs {
  std::vector<ShellInput> inputs;
  /// "plans/old: cannot be read: permission denied": a folder of the walk
  /// that could not be listed, one line each.
  std::vector<std::string> problems;
  /// Folder operands in which the walk found no input.
  std::vector<std::string> empty_folders;
};

/// The operands as inputs; with `recursive`, a folder operand is walked
/// for files whose extension is one of `extensions` (".pl2"). Without it,
/// or for an operand that is no folder, the operand is the input as it is.
ShellInputs shell_inputs(const std::vector<std::string>& operands, bool recursive,
                         std::span<const std::string_view> extensions);

/// The failure lines of the folders that could not be read and a warning
/// for each folder without inputs ("drawings" names them); true when a
/// folder could not be read, which the exit status tells.
bool tell_walk(const ShellInputs& walked, std::string_view program, std::string_view what, std::ostream& err);

/// The paths of the inputs.
std::vector<std::string> input_paths(const ShellInputs& walked);

/// Makes the folders of the outputs that do not exist yet: the folders of
/// a walk made again under -d. One that cannot be made fails its files.
void make_output_folders(const std::vector<std::string>& outputs);
