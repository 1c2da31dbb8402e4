#pragma once
// The serial and parallel ports the host really has, for the equipment
// list of the stand-in machine.
//
// Serial: each /sys/class/tty/ttyS* whose UART type is not 0 (the kernel
// makes four such entries whether or not a UART answers; type 0 is none).
// Parallel: the ports of /sys/class/parport, else of /sys/class/lp, else
// the /dev/lp* devices. No entries is an answer too: 0.

#include <string>

#include "platform/machine_profile.h"

struct HostPorts {
  int parallel = 0;
  int serial = 0;
};

/// Counts the ports under the root ("/" for the host; tests give a folder
/// laid out like it).
HostPorts count_host_ports(const std::string& root = "/");
/// Puts the host's port counts into the profile.
void take_host_ports(MachineProfile& profile, const std::string& root = "/");
