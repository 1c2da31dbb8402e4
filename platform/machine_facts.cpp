/*
 * Turns the fields of the machine's profile into the raw words, bytes and status codes that a
 * program would read. Each function takes the machine as const and keeps no state, so calls can
 * come in any order, and the caller has to count its own port reads. The expanded-memory answers
 * come from machine.ems, though the profile can force a failure status before the manager is
 * asked.
 */
#include "platform/machine_facts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
/// Reads of the status port during one half of a retrace period.
constexpr uint32_t READS_PER_RETRACE_HALF = 64;
constexpr uint16_t INITIAL_CONTROL_WORD = 0x037F;
constexpr uint16_t FLAGS_ALWAYS_ONE = 0x0002;
}  // namespace

uint8_t video_state_information(const Machine& machine) {
  return machine.profile.video_state_supported ? VIDEO_STATE_INFORMATION : 0;
}

void read_display_combination(const Machine& machine, uint8_t& active, uint8_t& alternate) {
  active = static_cast<uint8_t>(machine.profile.display_code);
  alternate = 0;
}

void ega_information(const Machine& machine, uint16_t& information, uint16_t& switches) {
  information = machine.profile.ega_info_word;
  switches = machine.profile.ega_switch_word;
}

std::array<uint8_t, ROM_SIGNATURE_BYTES> rom_bytes(const Machine& machine, uint16_t segment) {
  std::array<uint8_t, ROM_SIGNATURE_BYTES> bytes;
  bytes.fill(0xFF);
  // The text is copied without a terminator and cut at 128 bytes. A 23-character text fills bytes
  // 0 to 22 and leaves FFh in the rest, as an unknown segment does in all of them.
  const std::string* text = segment == VIDEO_ROM_SEGMENT         ? &machine.profile.video_rom_text
                            : segment == OPTION_ROM_CC00_SEGMENT ? &machine.profile.rom_cc00_text
                                                                 : nullptr;
  if (text != nullptr) std::memcpy(bytes.data(), text->data(), std::min(text->size(), bytes.size()));
  return bytes;
}

uint8_t monochrome_status_port(const Machine& machine, uint32_t read_number) {
  constexpr uint8_t OTHER_BITS = 0x70;
  if (!machine.profile.hercules_card) return OTHER_BITS | MONOCHROME_RETRACE_BIT;
  // Reads 0 to 63 give 70h, reads 64 to 127 give F0h, then the cycle starts again. A caller must
  // poll more than 64 times to be sure of seeing bit 7 change.
  const bool second_half = (read_number / READS_PER_RETRACE_HALF) % 2 == 1;
  return second_half ? OTHER_BITS | MONOCHROME_RETRACE_BIT : OTHER_BITS;
}

uint16_t flags_read_back(const Machine& machine, uint16_t loaded) {
  const int processor = machine.profile.processor_class;
  // Bits 12-15 are dropped first and then put back by processor class. Loading F000h reads back as
  // F002h on an 86, 0002h on a 286 and 7002h on a 386.
  uint16_t flags = static_cast<uint16_t>((loaded & 0x0FFF) | FLAGS_ALWAYS_ONE);
  if (processor < 286) flags |= 0xF000;
  if (processor >= 386) flags |= static_cast<uint16_t>(loaded & 0x7000);
  return flags;
}

uint16_t shift_left(const Machine& machine, uint16_t value, int count) {
  // A count of 33 shifts by 1 from the 186 on, but clears the value on an 86.
  if (machine.profile.processor_class >= 186) count &= 31;
  return count >= 16 ? uint16_t{0} : static_cast<uint16_t>(value << count);
}

void store_control_word(const Machine& machine, uint16_t& word) {
  // An untouched word is itself the answer, so the caller must preset it to something other than
  // 037Fh.
  if (machine.profile.coprocessor_installed) word = INITIAL_CONTROL_WORD;
}

uint16_t memory_size_kib(const Machine& machine) {
  // Capping comes before the narrowing, because 65536 would otherwise wrap to 0.
  return static_cast<uint16_t>(std::min<uint32_t>(machine.profile.conventional_kib, 0xFFFF));
}

uint16_t equipment_list(const Machine& machine) {
  // The clamps keep each count inside its bit field: 8 serial ports shifted by 9 would set bit 12,
  // the game port's. One parallel port, a game port and two serial ports give 5400h.
  const int parallel = std::clamp(machine.profile.parallel_ports, 0, 3);
  const int serial = std::clamp(machine.profile.serial_ports, 0, 7);
  const int game = machine.profile.game_port ? 1 : 0;
  return static_cast<uint16_t>(parallel << 14 | game << 12 | serial << 9);
}

void dos_get_version(const Machine& machine, uint8_t& major, uint8_t& minor) {
  major = machine.profile.dos_major <= 1 ? 0 : static_cast<uint8_t>(machine.profile.dos_major);
  minor = static_cast<uint8_t>(machine.profile.dos_minor);
}

std::array<uint8_t, 8> expanded_memory_device_name(const Machine& machine) {
  if (machine.ems.present()) return EMS_DEVICE_NAME;
  return {};  // no manager: whatever the vector points at, here zeros
}

int expanded_page_counts(const Machine& machine, int& free_pages, int& total_pages) {
  // On a failure status both counts keep the values the caller had in them.
  if (machine.profile.expanded_page_counts_status != EMS_OK) return machine.profile.expanded_page_counts_status;
  free_pages = machine.ems.free_pages();
  total_pages = machine.ems.total_pages();
  return EMS_OK;
}

int expanded_page_frame(const Machine& machine, uint16_t& segment) {
  if (machine.profile.expanded_page_frame_status != EMS_OK) return machine.profile.expanded_page_frame_status;
  segment = machine.ems.page_frame_segment();
  return EMS_OK;
}
