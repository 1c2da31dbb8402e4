// dxftrans: the eight-item menu without arguments, the shell form with them.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "translator/command_line.h"
#include "translator/shell.h"

namespace {
std::string executable_directory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::cerr << "dxftrans: the menu is not built yet; translate from the shell: dxftrans --help\n";
    return 2;
  }
  const InstalledFiles installed{executable_directory(), PLANCRAFT_DATA_DIR};
  return run_shell(parse_command_line(arguments), installed, std::cout, std::cerr);
}
