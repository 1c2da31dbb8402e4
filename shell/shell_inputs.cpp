/*
 * Turns the operands of a command into a list of input files, and serves the steps around it:
 * telling what a walk could not read, listing the paths and making the output folders. Each folder
 * operand gets a Walk of its own, which goes down depth first and appends to the one shared
 * result, so the inputs stay in the order of the operands. The set of folders seen starts empty
 * for each operand, so a folder named twice is walked twice.
 */
#include "shell/shell_inputs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "console/text.h"

namespace fs = std::filesystem;

namespace {
// An empty folder gives the name alone, so the first level below an operand is "a" and not "/a";
// "plans/" gets no second slash.
std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The character after the root must be a slash, or "/data/plans2" would pass as inside
// "/data/plans". The root "/" ends in its own slash and needs a case of its own.
bool inside(const std::string& path, const std::string& root) {
  return path == root || root == "/" || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
}

struct Walk {
  std::span<const std::string_view> extensions;
  std::string root;  // the operand's canonical path
  std::set<std::pair<dev_t, ino_t>> folders_seen;
  ShellInputs& result;

  // Only the name's extension is lowered, so the entries of extensions must be in lower case with
  // their period: "A.PL2" is compared as ".pl2".
  bool wanted(const std::string& name) const {
    const std::string extension = ascii_lower(fs::path(name).extension().string());
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](std::string_view wanted_extension) { return extension == wanted_extension; });
  }

  void folder(const std::string& path, const std::string& subfolder) {
    struct stat status {};
    // Device and inode name a folder whatever path led to it. It is marked before its entries are
    // read, so a link back to a parent folder ends here instead of recursing without end.
    if (stat(path.c_str(), &status) != 0 || !folders_seen.insert({status.st_dev, status.st_ino}).second) return;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
      result.problems.push_back(path + ": cannot be read: " + std::strerror(errno));
      return;
    }
    // The names are read in full and the handle closed before any recursion, so a deep tree does
    // not hold a handle open per level. Sorting is needed because readdir promises no order.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (!name.empty() && name.front() != '.') names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string entry_path = joined(path, name);
      // lstat sees the link itself; the stat further down follows it. A link whose target is
      // missing fails in canonical and is skipped without a problem line.
      struct stat link {};
      if (lstat(entry_path.c_str(), &link) != 0) continue;
      if (S_ISLNK(link.st_mode)) {
        std::error_code error;
        const fs::path target = fs::canonical(entry_path, error);
        if (error || !inside(target.string(), root)) continue;
      }
      struct stat entry {};
      if (stat(entry_path.c_str(), &entry) != 0) continue;
      if (S_ISDIR(entry.st_mode)) {
        folder(entry_path, joined(subfolder, name));
      } else if (S_ISREG(entry.st_mode) && wanted(name)) {
        result.inputs.push_back({entry_path, subfolder});
      }
    }
  }
};
}  // namespace

ShellInputs shell_inputs(const std::vector<std::string>& operands, bool recursive,
                         std::span<const std::string_view> extensions) {
  ShellInputs result;
  for (const std::string& operand : operands) {
    std::error_code error;
    // A path that does not exist is no folder either, so it is passed on as an input for the
    // caller to deal with.
    if (!recursive || !fs::is_directory(operand, error)) {
      result.inputs.push_back({operand, {}});
      continue;
    }
    // An unchanged count after the walk means that this operand gave nothing. A folder operand
    // that cannot be opened is therefore listed in both problems and empty_folders.
    const size_t before = result.inputs.size();
    Walk walk{extensions, fs::canonical(operand, error).string(), {}, result};
    walk.folder(operand, {});
    if (result.inputs.size() == before) result.empty_folders.push_back(operand);
  }
  return result;
}

bool tell_walk(const ShellInputs& walked, std::string_view program, std::string_view what, std::ostream& err) {
  for (const std::string& problem : walked.problems) err << program << ": " << printable_text(problem) << '\n';
  for (const std::string& folder : walked.empty_folders) {
    err << program << ": warning: " << printable_text(folder) << ": no " << what << " in it or below it\n";
  }
  return !walked.problems.empty();
}

std::vector<std::string> input_paths(const ShellInputs& walked) {
  std::vector<std::string> paths;
  for (const ShellInput& input : walked.inputs) paths.push_back(input.path);
  return paths;
}

void make_output_folders(const std::vector<std::string>& outputs) {
  std::set<std::string> made;
  for (const std::string& output : outputs) {
    const std::string folder = fs::path(output).parent_path().string();
    // An empty parent means the current folder, and a folder shared by several outputs is tried
    // once.
    if (folder.empty() || !made.insert(folder).second) continue;
    std::error_code error;
    fs::create_directories(folder, error);
  }
}
