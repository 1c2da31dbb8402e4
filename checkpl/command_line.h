#pragma once
// checkpl's arguments: none shows the report screen; --text prints the
// report as plain lines; --help and --version as every Linux tool has them.

#include <ostream>
#include <string>
#include <vector>

#include "platform/machine_profile.h"

struct CheckCommand {
  bool text = false;
  bool help = false;
  bool version = false;
  /// Empty, or why the arguments are not a valid command (exit status 2).
  std::string usage_error;
};

CheckCommand parse_check_arguments(const std::vector<std::string>& arguments);

/// The text of --help.
std::string check_usage_text();

/// Everything but the report screen: --help, --version, a usage error, or
/// the plain report of the machine the profile describes. The exit status:
/// 0 done, 1 the report could not be written, 2 wrong arguments.
int run_check_command(const CheckCommand& command, const MachineProfile& profile, std::ostream& out,
                      std::ostream& err);
