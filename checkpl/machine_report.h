#pragma once
// What the system check reports: the facts gathered through the machine
// queries, and the report lines they make (each label at its column, its
// value in the system's form), the adapter names and the release dates.
// The screen and the --text form both show these lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "checkpl/machine_queries.h"

inline constexpr std::string_view REPORT_TITLE = "Plancraft System Check";
inline constexpr std::string_view MAKER_LINE = "Plancraft Utilities for Linux - the machine the programs see";
constexpr int TITLE_ROW = 1;
constexpr int TITLE_COLUMN = 29;
constexpr int MAKER_COLUMN = 12;
constexpr int SEPARATOR_ROW = 3;
constexpr int FIRST_ITEM_ROW = 4;

struct ColourPair {
  int foreground = 7;
  int background = 0;
};

struct ReportColours {
  ColourPair title;  // screen background, title lines, listing headings
  ColourPair label;  // item labels, listed file lines
  ColourPair frame;  // frame, separator, "Press any key" lines
  ColourPair value;  // item values
};

/// The colour pairs for video_mode_parity 1 (colour) or 0 (monochrome).
ReportColours report_colours(int video_parity);

/// What decides the adapter name.
struct DisplayFacts {
  int display_code = 0;
  int status = 0;  // of display_combination
  int ega_info_word = 0;
  int video_rom_has_ibm = 0;  // "IBM" in the first 128 bytes at C000h
  int hercules = 0;
  int sigma_board = 0;  // "Sigma" and "COLOR 400" in the first 128 bytes at CC00h
};

/// A directory date; month -1 when the file could not be opened.
struct FileDate {
  int month = -1;
  int day = 0;
  int year = 0;
};

struct SystemFacts {
  int video_parity = 1;
  int memory_kib = 0;
  int parallel_ports = 0;
  int serial_ports = 0;
  int game_ports = 0;
  long free_paragraphs = 0;
  int dos_major = 0;
  int dos_minor = 0;
  int ems_frame = EMS_NO_FRAME;
  int ems_total_pages = 0;
  int ems_free_pages = 0;
  int cpu_code = 0;
  int coprocessor = 0;
  int mouse_buttons = 0;  // of the mouse reset; 0 without a driver
  DisplayFacts display;
  FileDate release_date;     // PL.EXE
  FileDate release_3d_date;  // PL3.EXE
  FileDate configuration_date;  // PLCR1.SYS
};

/// Asks every query once (and resets the mouse, which a report does). The
/// dated files are looked for in the current directory.
SystemFacts gather_system_facts(Console& console);

struct ReportItem {
  int column = 0;
  std::string label;
  std::string value;
};

/// The items from row 4 on, one a row, in the report's order; the optional
/// ones (the second expanded-memory line, each dated file) only when they
/// apply.
std::vector<ReportItem> report_items(const SystemFacts& facts);
/// The frame closes on the row after the last item: 14 for the ten items
/// every report has.
int frame_bottom_row(const std::vector<ReportItem>& items);

std::string adapter_name(const DisplayFacts& display);
/// "3/ 5/1988", "12/25/1988".
std::string date_form(const FileDate& date);
/// What the running program could still obtain, plus 38000 bytes, in whole
/// thousands.
long free_memory_kib(long paragraphs);
/// The first digit of the major version, ".", the minor version: 3.30, 4.0.
std::string dos_version_text(int major, int minor);

/// The start-up files the report lists, in their order.
inline constexpr std::string_view STARTUP_FILES[] = {"CONFIG.SYS", "AUTOEXEC.BAT"};
/// The file in the root of A: when the current drive is A or B, else of C:.
std::string startup_file_name(int drive, std::string_view file);

enum class StartupFile { FOUND, NOT_FOUND, UNREADABLE };
/// Looks for the file and opens it for line reading: FOUND with the handle
/// open (the caller closes it), else handle 0.
StartupFile open_startup_file(Console& console, std::string_view name, uint16_t& handle);
