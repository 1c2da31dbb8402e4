/*
 * Counts ports by matching entry names in folders below a root. A missing folder gives -1, while a
 * folder without matches gives 0, and the parallel count moves on to its next source only at -1.
 * The counts then go into a machine profile.
 */
#include "platform/host_ports.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {
constexpr int PORT_UNKNOWN = 0;

bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

/// The entries of the folder whose names start with the prefix; -1 when the folder is not there.
template <typename Accept>
int count_entries(const fs::path& folder, std::string_view prefix, Accept accept) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return -1;
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    // The prefix test must come first, since is_lp_device cuts two characters off the name
    // unchecked.
    if (starts_with(entry.path().filename().string(), prefix) && accept(entry.path())) ++count;
  }
  return count;
}

bool has_uart(const fs::path& tty) {
  std::ifstream type_file(tty / "type");
  int type = PORT_UNKNOWN;
  // A type file that is missing or does not start with a number fails the read and counts as no
  // UART.
  return static_cast<bool>(type_file >> type) && type != PORT_UNKNOWN;
}

bool is_lp_device(const fs::path& device) {
  // "lp0" leaves "0" and passes; "lpx" and a bare "lp" are refused.
  const std::string rest = device.filename().string().substr(2);
  return !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

HostPorts count_host_ports(const std::string& root) {
  const fs::path base(root);
  HostPorts ports;
  ports.serial = std::max(0, count_entries(base / "sys/class/tty", "ttyS", has_uart));
  const auto any = [](const fs::path&) { return true; };
  int parallel = count_entries(base / "sys/class/parport", "parport", any);
  if (parallel < 0) parallel = count_entries(base / "sys/class/lp", "lp", any);
  if (parallel < 0) parallel = count_entries(base / "dev", "lp", is_lp_device);
  ports.parallel = std::max(0, parallel);
  return ports;
}

void take_host_ports(MachineProfile& profile, const std::string& root) {
  const HostPorts ports = count_host_ports(root);
  profile.parallel_ports = ports.parallel;
  profile.serial_ports = ports.serial;
}
