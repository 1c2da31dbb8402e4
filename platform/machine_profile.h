#pragma once
// The facts of the stand-in PC. Tests build other profiles, so "only 10 free
// expanded pages" or "the drive is full" are ordinary cases.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

  // The display adapter as the video BIOS and its ROM show it: a VGA BIOS
  // with a colour VGA.
  /// Whether the BIOS offers video function 1Bh (state information); older
  /// BIOSes (EGA, CGA, Hercules) do not, and then the ROM texts decide.
  bool video_state_supported = true;
  /// The active display code of video function 1Ah: 8 colour VGA, 7 VGA
  /// monochrome, 4 EGA colour, 5 EGA monochrome, 2 CGA, 1 MDA, 0 none.
  int display_code = 8;
  /// Video function 12h/10h: BX (high byte 0 colour, 1 monochrome; low two
  /// bits the EGA memory, 3 = 256 KB) and CX (feature bits, switch settings).
  uint16_t ega_info_word = 0x0003;
  uint16_t ega_switch_word = 0x0009;
  /// The first bytes of the video ROM at segment C000h and of the ROM at
  /// CC00h (where a Sigma board has its own); what the text leaves reads FFh.
  std::string video_rom_text = "IBM VGA Compatible BIOS";
  std::string rom_cc00_text;
  /// A Hercules card: the vertical retrace bit of port 3BAh changes.
  bool hercules_card = false;

  /// 86, 186, 286 or 386 (a later processor answers as a 386).
  int processor_class = 386;
  bool coprocessor_installed = true;
  /// The equipment list holds at most 3 parallel and 7 serial ports.
  int parallel_ports = 0;
  int serial_ports = 0;
  bool game_port = false;
  /// Status of expanded-memory functions 42h (page counts) and 41h (page
  /// frame); a non-zero one makes the manager fail that function.
  int expanded_page_counts_status = 0;
  int expanded_page_frame_status = 0;
  /// Free bytes reported for every drive instead of the host's real figure.
  std::optional<int64_t> free_disk_bytes;
  /// Drive roots, for example "C=/;D=/tmp/data"; empty: C: is the host root.
  std::string drive_map;
};

/// The default profile with the drive map taken from PLANCRAFT_DRIVES.
MachineProfile profile_from_environment();

/// Why a drive map cannot be used, naming the entry ("PLANCRAFT_DRIVES:
/// \"D=/media/usb\": no such folder"), or an empty text when every entry
/// is a drive letter (either case, each letter once), "=" and an existing
/// folder. Empty entries (";;", a final ";") are allowed. The programs
/// refuse to start with a map that has a problem rather than pass the
/// entry over.
std::string drive_map_problem(std::string_view drive_map);
