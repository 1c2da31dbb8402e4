#pragma once
// The facts of the stand-in PC. Tests build other profiles, so "only 10 free
// expanded pages" or "the drive is full" are ordinary cases.

#include <cstdint>
#include <optional>
#include <string>

struct MachineProfile {
  uint32_t conventional_kib = 640;
  /// The largest free block of conventional memory when a program starts.
  uint32_t conventional_free_bytes = 560u * 1024u;
  bool expanded_memory_present = true;
  int expanded_total_pages = 2048;
  int expanded_free_pages = 2048;  // 32 MiB, the most LIM expanded memory gives
  int dos_major = 6;
  int dos_minor = 22;
  int video_mode = 3;              // colour text mode
  bool mouse_installed = true;     // the terminal back-end may still report none
  /// Free bytes reported for every drive instead of the host's real figure.
  std::optional<int64_t> free_disk_bytes;
  /// Drive roots, for example "C=/;D=/tmp/data"; empty: C: is the host root.
  std::string drive_map;
};

/// The default profile with the drive map taken from PLANCRAFT_DRIVES.
MachineProfile profile_from_environment();
