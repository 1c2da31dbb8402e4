/*
 * Finds the DXF header template on the host by trying the installed folders in turn and returning
 * the first match. A folder that is missing or cannot be opened gives no match, and the search
 * goes on to the next.
 */
#include "translator/installed_template.h"

#include <filesystem>

#include "console/text.h"

namespace fs = std::filesystem;

namespace {
bool is_regular_file(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}
}  // namespace

std::vector<std::string> installed_template_folders(const InstalledFiles& installed) {
  std::vector<std::string> folders;
  // With an unknown program folder the relative parts would start at the root, as "/../data", so
  // both entries are left out.
  if (!installed.executable_directory.empty()) {
    // Installed: share/plancraft beside bin/; built: the source tree's data/ beside build/.
    folders.push_back(installed.executable_directory + "/../share/plancraft");
    folders.push_back(installed.executable_directory + "/../data");
  }
  if (!installed.data_directory.empty()) folders.push_back(installed.data_directory);
  return folders;
}

std::optional<std::string> template_in(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  const std::string exact = (fs::path(folder) / "DXFHEAD.SYS").string();
  // The exact spelling wins over other cases of the name, because the scan below visits entries in
  // no specified order.
  if (is_regular_file(exact)) return exact;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (ascii_lower(entry.path().filename().string()) == "dxfhead.sys" && entry.is_regular_file(error)) {
      return entry.path().string();
    }
  }
  return std::nullopt;
}

std::optional<std::string> find_installed_template(const InstalledFiles& installed) {
  for (const std::string& folder : installed_template_folders(installed)) {
    if (auto found = template_in(folder)) return found;
  }
  return std::nullopt;
}
