#pragma once
// What the video BIOS, the BIOS, DOS, the expanded-memory manager and the
// hardware answer to the machine queries, made from the machine's profile.
// Each function stands for one call or one read and answers as the real one
// does, absent cases included, so the queries keep their own tests.

#include <array>
#include <cstdint>

#include "platform/machine.h"

constexpr size_t ROM_SIGNATURE_BYTES = 128;
constexpr uint16_t VIDEO_ROM_SEGMENT = 0xC000;
constexpr uint16_t OPTION_ROM_CC00_SEGMENT = 0xCC00;
/// What a BIOS that offers video function 1Bh answers in AL.
constexpr uint8_t VIDEO_STATE_INFORMATION = 0x1B;
/// Bit 7 of the monochrome status port (3BAh): vertical retrace.
constexpr uint8_t MONOCHROME_RETRACE_BIT = 0x80;
/// The device name of an expanded-memory manager.
constexpr std::array<uint8_t, 8> EMS_DEVICE_NAME = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};

/// Video function 1Bh (state information): AL after the call. A BIOS that
/// offers it answers 1Bh; an older one leaves the 00h it was called with.
uint8_t video_state_information(const Machine& machine);
/// Video function 1Ah, subfunction 00h: the active and alternate display codes.
void read_display_combination(const Machine& machine, uint8_t& active, uint8_t& alternate);
/// Video function 12h, subfunction 10h: BX (information) and CX (feature
/// bits and switch settings).
void ega_information(const Machine& machine, uint16_t& information, uint16_t& switches);
/// The first bytes of the ROM at the segment; bytes no ROM holds read FFh.
std::array<uint8_t, ROM_SIGNATURE_BYTES> rom_bytes(const Machine& machine, uint16_t segment);
/// Port 3BAh at the given read since the first one. Bit 7 is the vertical
/// retrace of a Hercules card and changes every few reads; other adapters
/// hold it still.
uint8_t monochrome_status_port(const Machine& machine, uint32_t read_number);

/// The flags register read back after the value was loaded into it: the
/// 86 and 186 hold bits 12-15 set, the 286 (real mode) holds them clear,
/// the 386 lets bits 12-14 be set.
uint16_t flags_read_back(const Machine& machine, uint16_t loaded);
/// SHL of a 16-bit register: the 86 shifts by the whole count, later
/// processors by the count modulo 32.
uint16_t shift_left(const Machine& machine, uint16_t value, int count);
/// FNINIT, then FNSTCW into the word: without a coprocessor nothing is stored.
void store_control_word(const Machine& machine, uint16_t& word);

/// Interrupt 12h: KB of conventional memory.
uint16_t memory_size_kib(const Machine& machine);
/// Interrupt 11h: the equipment word (parallel ports in bits 14-15, game
/// port bit 12, serial ports in bits 9-11).
uint16_t equipment_list(const Machine& machine);
/// DOS function 30h: AL and AH; DOS 1 answers a major version of 0.
void dos_get_version(const Machine& machine, uint8_t& major, uint8_t& minor);

/// The 8 bytes at offset 10 of the segment that interrupt vector 67h points
/// to: the device name "EMMXXXX0" when a manager is installed.
std::array<uint8_t, 8> expanded_memory_device_name(const Machine& machine);
/// Expanded-memory function 42h: the status, and the counts on success.
int expanded_page_counts(const Machine& machine, int& free_pages, int& total_pages);
/// Expanded-memory function 41h: the status, and the segment on success.
int expanded_page_frame(const Machine& machine, uint16_t& segment);
