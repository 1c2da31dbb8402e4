#pragma once
// Where dxftrans finds the DXF header template when the current folder has
// none: the copy installed with the program, beside it (../share/plancraft
// or ../data from the program's folder) or in the data folder compiled into
// it. The shell form and the menu look in the same places, in the same
// order.

#include <optional>
#include <string>
#include <vector>

/// Where the template installed with the program is looked for, in order.
struct InstalledFiles {
  std::string executable_directory;
  std::string data_directory;
};

/// The folders of the installed template, in the order they are tried.
std::vector<std::string> installed_template_folders(const InstalledFiles& installed);

/// DXFHEAD.SYS in the host folder, in any case of its name.
std::optional<std::string> template_in(const std::string& folder);

/// The first installed template found, as a host path.
std::optional<std::string> find_installed_template(const InstalledFiles& installed);
