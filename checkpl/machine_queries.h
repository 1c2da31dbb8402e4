#pragma once
// Small queries that tell a program what machine it runs on: video mode and
// display adapter, expanded memory, processor, coprocessor, free DOS
// memory, the equipment list, the DOS version and the date of a file. Each
// asks the BIOS, DOS, the manager or the hardware directly and answers
// through its out-parameters; none fails visibly: an absent device gives
// its absent value. The current drive is current_drive of the DOS file
// services.

#include <string_view>

#include "console/console.h"

/// Frame segment of ems_query when there is no usable manager.
constexpr int EMS_NO_FRAME = -1;
/// Status of display_combination for a BIOS without the state query.
constexpr int DISPLAY_COMBINATION_UNSUPPORTED = 27;

/// The current video mode AND 1: 1 for modes 1, 3 and 7, 0 for 0 and 2.
void video_mode_parity(Console& console, int& flag);
/// The active display code and status 0, or code 0 and status 27 when the
/// BIOS does not acknowledge the state query.
void display_combination(Console& console, int& display_code, int& status);
/// The EGA information word (high byte 0 colour, 1 monochrome; low two
/// bits the memory, 0 = 64 KB to 3 = 256 KB) and the switch word.
void ega_info(Console& console, int& info_word, int& switch_word);
/// 1 in mode 7 when bit 7 of the monochrome status port changes at least
/// 10 times in 32768 reads, else 0.
void hercules_present(Console& console, int& flag);
/// No manager: frame -1 and counts 0. A manager that fails the page counts
/// or the page frame gives frame -1 (with the counts it did give). A manager
/// is there when the frame is neither 0 nor -1. Pages are 16 KB.
void ems_query(Console& console, int& frame_segment, int& total_pages, int& free_pages);
/// 86, 186, 286 or 386, from how the flags register and a long shift behave.
void cpu_type(Console& console, int& code);
/// 1 when the coprocessor stores its initial control word 037Fh.
void coprocessor_present(Console& console, int& flag);
/// The largest free block DOS would give, in 16-byte paragraphs.
void free_dos_paragraphs(Console& console, long& paragraphs);
void equipment_summary(Console& console, int& memory_kib, int& parallel_ports, int& serial_ports,
                       int& game_ports);
/// DOS 1 is reported as major version 1.
void dos_version(Console& console, int& major, int& minor);
/// The directory date of the file. A file that cannot be opened gives
/// month -1 and leaves day and year as they were.
void file_date(Console& console, std::string_view name, int& month, int& day, int& year);
/// 1 when the text is in the first 128 bytes of the ROM at the segment
/// (C000h the video ROM), else 0.
void rom_signature_present(Console& console, int segment, std::string_view text, int& found);
