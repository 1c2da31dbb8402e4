/*
 * Lays out a small folder tree for each case, counts its ports directly, then again through a
 * machine profile, and compares both results with the expected numbers.
 */
#include "platform/host_ports.h"

#include <gtest/gtest.h>

#include "tests/fixtures/scoped_temp_dir.h"

// In the serial case only ttyS0 counts: ttyS1 and ttyS2 hold type 0, ttyS3 has no type file, and
// tty1 lacks the prefix although its type is 4.
TEST(HostPorts, SerialPortsWithARealUartAndParallelPortsFromTheFirstSourceThere) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    int parallel, serial;
  } cases[] = {
      {"nothing there", {}, 0, 0},
      {"four serial entries, one with a UART",
       {{"sys/class/tty/ttyS0/type", "4\n"},
        {"sys/class/tty/ttyS1/type", "0\n"},
        {"sys/class/tty/ttyS2/type", "0\n"},
        {"sys/class/tty/ttyS3/dev", "4:67\n"},
        {"sys/class/tty/tty1/type", "4\n"}},
       0,
       1},
      {"parallel ports of the parport class",
       {{"sys/class/parport/parport0/uevent", ""},
        {"sys/class/parport/parport1/uevent", ""},
        {"sys/class/lp/lp0/dev", ""}},
       2,
       0},
      {"an empty parport class: no ports, whatever /dev holds",
       {{"sys/class/parport/.keep", ""}, {"dev/lp0", ""}},
       0,
       0},
      {"the lp class", {{"sys/class/lp/lp0/dev", ""}}, 1, 0},
      {"the devices alone", {{"dev/lp0", ""}, {"dev/lp1", ""}, {"dev/lpx", ""}, {"dev/loop0", ""}}, 2, 0},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps one case's files out of the next count.
    ScopedTempDir root;
    for (const auto& [path, content] : c.files) root.write(path, content);
    const HostPorts ports = count_host_ports(root.path());
    EXPECT_EQ(ports.parallel, c.parallel) << c.what;
    EXPECT_EQ(ports.serial, c.serial) << c.what;
    MachineProfile profile;
    // Cases with unequal counts, such as 2 and 0, would reveal swapped fields here.
    take_host_ports(profile, root.path());
    EXPECT_EQ(profile.parallel_ports, c.parallel) << c.what;
    EXPECT_EQ(profile.serial_ports, c.serial) << c.what;
  }
}
