/*
 * Answers questions about the machine behind a Console by asking its BIOS, DOS, memory manager,
 * ports and processor, and by decoding the packed words they return. The functions keep no state
 * between calls, so a caller may ask in any order. Failure shows only in the out-parameters, as a
 * value the caller has to test before it uses the rest.
 */
#include "checkpl/machine_queries.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/dos_file_system.h"
#include "platform/machine_facts.h"

namespace {
constexpr int MONOCHROME_TEXT_MODE = 7;
constexpr uint32_t HERCULES_READS = 32768;
constexpr int HERCULES_CHANGES = 10;
constexpr uint16_t PROCESSOR_HIGH_FLAGS = 0xF000;
constexpr uint16_t NESTED_TASK_AND_IOPL = 0x7000;
constexpr uint16_t INITIAL_CONTROL_WORD_HIGH = 0x03;
constexpr long LARGEST_DOS_REQUEST = 0xFFFF;
constexpr int PARAGRAPH_BYTES = 16;
}  // namespace

void video_mode_parity(Console& console, int& flag) { flag = console.machine.video.mode() & 1; }

void display_combination(Console& console, int& display_code, int& status) {
  if (video_state_information(console.machine) != VIDEO_STATE_INFORMATION) {
    display_code = 0;
    status = DISPLAY_COMBINATION_UNSUPPORTED;
    return;
  }
  uint8_t active = 0;
  uint8_t alternate = 0;
  read_display_combination(console.machine, active, alternate);
  display_code = active;
  status = 0;
}

void ega_info(Console& console, int& info_word, int& switch_word) {
  uint16_t information = 0;
  uint16_t switches = 0;
  ega_information(console.machine, information, switches);
  info_word = information;
  switch_word = switches;
}

void hercules_present(Console& console, int& flag) {
  flag = 0;
  if (console.machine.video.mode() != MONOCHROME_TEXT_MODE) return;
  // Every later read is compared with this first sample, not with the read before it, so ten reads
  // that differ from the sample are enough, in a row or not.
  const uint8_t reference = monochrome_status_port(console.machine, 0) & MONOCHROME_RETRACE_BIT;
  int changes = 0;
  for (uint32_t read = 1; read <= HERCULES_READS; ++read) {
    if ((monochrome_status_port(console.machine, read) & MONOCHROME_RETRACE_BIT) == reference) continue;
    if (++changes >= HERCULES_CHANGES) {
      flag = 1;
      return;
    }
  }
}

void ems_query(Console& console, int& frame_segment, int& total_pages, int& free_pages) {
  frame_segment = 0;
  total_pages = 0;
  free_pages = 0;
  if (expanded_memory_device_name(console.machine) != EMS_DEVICE_NAME) {
    frame_segment = EMS_NO_FRAME;
    return;
  }
  int free_count = 0;
  int total_count = 0;
  // A manager that cannot count its pages stays absent: asking for the
  // frame next must not make it look present with 0 K.
  if (expanded_page_counts(console.machine, free_count, total_count) != EMS_OK) {
    frame_segment = EMS_NO_FRAME;
    return;
  }
  free_pages = free_count;
  total_pages = total_count;
  uint16_t segment = 0;
  // The segment widens to int, so D000h arrives as 53248 and cannot be mistaken for the -1 of a
  // missing frame. The counts stored above stay when only the frame fails.
  frame_segment = expanded_page_frame(console.machine, segment) != EMS_OK ? EMS_NO_FRAME : segment;
}

void cpu_type(Console& console, int& code) {
  const Machine& machine = console.machine;
  // Flags written as 0 that come back with bits 12 to 15 all set mean an 86 or 186. The shift
  // parts the two: a count of 33 cut to five bits is 1 and leaves FFFEh, while 33 real shifts
  // leave 0.
  if ((flags_read_back(machine, 0) & PROCESSOR_HIGH_FLAGS) == PROCESSOR_HIGH_FLAGS) {
    // The first processors of the family do not mask the shift count.
    code = shift_left(machine, 0xFFFF, 33) == 0 ? 86 : 186;
    return;
  }
  // A 286 in real mode keeps these three bits clear whatever is written; later processors hold at
  // least one, so a 486 also reports 386.
  code = (flags_read_back(machine, NESTED_TASK_AND_IOPL) & NESTED_TASK_AND_IOPL) != 0 ? 386 : 286;
}

void coprocessor_present(Console& console, int& flag) {
  uint16_t control_word = 0;  // without a coprocessor nothing is stored
  store_control_word(console.machine, control_word);
  // Only the high byte is compared: 037Fh gives 03h, and the 0 set above stays 0 when nothing is
  // stored.
  flag = (control_word >> 8) == INITIAL_CONTROL_WORD_HIGH ? 1 : 0;
}

void free_dos_paragraphs(Console& console, long& paragraphs) {
  // The division drops a partial paragraph. A free block of 2 MB would be 131072 paragraphs and is
  // reported as 65535.
  paragraphs = std::min<long>(console.machine.conventional.largest_free_block() / PARAGRAPH_BYTES,
                              LARGEST_DOS_REQUEST);
}

void equipment_summary(Console& console, int& memory_kib, int& parallel_ports, int& serial_ports,
                       int& game_ports) {
  memory_kib = memory_size_kib(console.machine);
  const uint16_t equipment = equipment_list(console.machine);
  // The shift binds tighter than the mask. A word of 9400h gives 2 parallel ports, 2 serial ports
  // and 1 game port.
  parallel_ports = equipment >> 14 & 0x3;
  serial_ports = equipment >> 9 & 0x7;
  game_ports = equipment >> 12 & 0x1;
}

void dos_version(Console& console, int& major, int& minor) {
  uint8_t dos_major = 0;
  uint8_t dos_minor = 0;
  dos_get_version(console.machine, dos_major, dos_minor);
  major = dos_major == 0 ? 1 : dos_major;
  minor = dos_minor;
}

void file_date(Console& console, std::string_view name, int& month, int& day, int& year) {
  DosFileSystem& dos = console.machine.dos;
  uint16_t handle = 0;
  if (dos.open(name, DOS_OPEN_READ, handle) != DOS_OK) {
    month = -1;
    return;
  }
  uint16_t time = 0;
  uint16_t date = 0;
  const int error = dos.file_time(handle, time, date);
  // Closed before the error is looked at, so the handle is released on both paths.
  dos.close(handle);
  if (error != DOS_OK) {
    month = -1;
    return;
  }
  // Day in bits 0 to 4, month in bits 5 to 8, years since 1980 above them: 1065h is 5 March 1988.
  day = date & 0x1F;
  month = date >> 5 & 0x0F;
  year = 1980 + (date >> 9);
}

void rom_signature_present(Console& console, int segment, std::string_view text, int& found) {
  const std::array<uint8_t, ROM_SIGNATURE_BYTES> bytes = rom_bytes(console.machine, static_cast<uint16_t>(segment));
  // An empty text must be ruled out first, because std::search finds it at once in any range. The
  // cast matters where char is signed: a character from 80h up would otherwise be negative and
  // match no byte.
  found = !text.empty() && std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                                       [](uint8_t byte, char c) { return byte == static_cast<uint8_t>(c); }) !=
                               bytes.end()
              ? 1
              : 0;
}
