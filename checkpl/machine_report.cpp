/*
 * Collects what the machine queries answer into one set of facts, then turns the facts into
 * labelled report lines. Only the gathering step and the opening of the start-up files talk to the
 * console; the formatting works on plain values, so it can be used without a machine. Facts must
 * be gathered before items are made, and the frame's last row follows from the number of items.
 * The adapter name is settled by the display code when the query succeeds, otherwise by what was
 * found in the ROMs.
 */
#include "checkpl/machine_report.h"

#include "console/dos_files.h"
#include "console/mouse.h"
#include "console/status.h"
#include "console/text_console.h"
#include "platform/dos_file_system.h"
#include "platform/machine_facts.h"

namespace {
constexpr int EMS_PAGE_KIB = 16;
constexpr long PARAGRAPH_BYTES = 16;
constexpr long FREE_MEMORY_ALLOWANCE = 38000;

// Shared by the display-code path and the ROM path, so an adapter reads the same whichever way it
// was recognised.
const char* const CGA_NAME = "IBM Color Graphics Adapter ,CGA 640x200 Monochrome";
const char* const EGA_MONOCHROME_NAME = "IBM Enhanced Graphics Adapter (EGA) Monochrome";

FileDate date_of(Console& console, std::string_view name) {
  FileDate date;
  file_date(console, name, date.month, date.day, date.year);
  return date;
}

// The low two bits of the word give the memory size: 0 is 64K, 3 is 256K, and both 1 and 2 read as
// 128K. The higher bits are ignored here.
std::string ega_colour_by_memory(int info_word) {
  switch (info_word & 0x3) {
    case 0:
      return "IBM Enhanced Graphics Adapter (EGA) 4 Color 64K";
    case 3:
      return "IBM Enhanced Graphics Adapter (EGA) 16 Color 256K";
    default:
      return "IBM Enhanced Graphics Adapter (EGA) 16 Color 128K";
  }
}

/// A BIOS without the state query: the video ROM's texts decide.
std::string adapter_by_rom(const DisplayFacts& display) {
  if (display.video_rom_has_ibm != 0) {
    // The high byte tells monochrome from colour: 0x0103 gives the monochrome name, 0x0003 the 16
    // colour 256K one.
    return (display.ega_info_word >> 8 & 0xFF) == 1 ? EGA_MONOCHROME_NAME : ega_colour_by_memory(display.ega_info_word);
  }
  // The order decides when several marks are set: the Sigma board goes before Hercules, and CGA is
  // what remains when nothing matched.
  if (display.sigma_board != 0) return "SIGMA 400 Board (640 x 400 Color)";
  if (display.hercules != 0) return "Hercules Graphics Card (Monochrome)";
  return CGA_NAME;
}

// "K" is appended directly; the blank in "640 K" belongs to the number form.
std::string kib(long value) { return text_number_form(value) + "K"; }
std::string installed(bool yes) { return yes ? "Installed." : "Not installed."; }

// Month -1 marks a file that could not be opened; its line is left out, which also moves the
// frame's bottom up by a row.
void add_date(std::vector<ReportItem>& items, int column, const char* label, const FileDate& date) {
  if (date.month != -1) items.push_back({column, label, date_form(date)});
}
}  // namespace

ReportColours report_colours(int video_parity) {
  if (video_parity != 0) return {{15, 1}, {14, 1}, {7, 1}, {10, 1}};
  // Without colour the values are set apart by reversal, 0 on 7, where the title differs from the
  // labels only by its brighter foreground.
  return {{15, 0}, {7, 0}, {7, 0}, {0, 7}};
}

SystemFacts gather_system_facts(Console& console) {
  SystemFacts facts;
  video_mode_parity(console, facts.video_parity);
  equipment_summary(console, facts.memory_kib, facts.parallel_ports, facts.serial_ports, facts.game_ports);
  free_dos_paragraphs(console, facts.free_paragraphs);
  dos_version(console, facts.dos_major, facts.dos_minor);
  ems_query(console, facts.ems_frame, facts.ems_total_pages, facts.ems_free_pages);
  cpu_type(console, facts.cpu_code);
  coprocessor_present(console, facts.coprocessor);
  bool mouse_present = false;
  mouse_reset(console, facts.mouse_buttons, mouse_present);

  DisplayFacts& display = facts.display;
  display_combination(console, display.display_code, display.status);
  int switch_word = 0;
  ega_info(console, display.ega_info_word, switch_word);
  rom_signature_present(console, VIDEO_ROM_SEGMENT, "IBM", display.video_rom_has_ibm);
  hercules_present(console, display.hercules);
  int sigma = 0;
  int color_400 = 0;
  rom_signature_present(console, OPTION_ROM_CC00_SEGMENT, "Sigma", sigma);
  rom_signature_present(console, OPTION_ROM_CC00_SEGMENT, "COLOR 400", color_400);
  // Both texts must be present; one alone does not count as the board.
  display.sigma_board = sigma != 0 && color_400 != 0 ? 1 : 0;

  facts.release_date = date_of(console, "PL.EXE");
  facts.release_3d_date = date_of(console, "PL3.EXE");
  facts.configuration_date = date_of(console, "PLCR1.SYS");
  return facts;
}

// Columns are chosen so that the colons line up: column plus label length up to the colon is 28
// for each item, as in 17 + 11 for "DOS Memory:" and 24 + 4 for "CPU:". A reworded label needs a
// new column.
std::vector<ReportItem> report_items(const SystemFacts& facts) {
  std::vector<ReportItem> items = {
      {17, "DOS Memory:", kib(facts.memory_kib)},
      {12, "Free DOS Memory:", kib(free_memory_kib(facts.free_paragraphs))},
      {3, "Number of Parallel Ports:", text_number_form(facts.parallel_ports)},
      {5, "Number of Serial Ports:", text_number_form(facts.serial_ports)},
      {16, "DOS Version: ", dos_version_text(facts.dos_major, facts.dos_minor)},
  };
  if (facts.ems_frame == 0 || facts.ems_frame == EMS_NO_FRAME) {
    items.push_back({11, "Expansion Memory: ", "Not available."});
  } else {
    // Counted in 32 bits: 2048 pages are 32768 K, past a 16-bit integer.
    items.push_back({18, "Total EMS:", kib(long{facts.ems_total_pages} * EMS_PAGE_KIB)});
    items.push_back({14, "Available EMS:", kib(long{facts.ems_free_pages} * EMS_PAGE_KIB)});
  }
  // The prefix "80" is added below, so 386 becomes "80386" and 86 becomes "8086/8088", one name
  // for both processors.
  const std::string processor = facts.cpu_code == 86 ? "86/8088" : std::to_string(facts.cpu_code);
  items.push_back({24, "CPU: ", "80" + processor});
  items.push_back({11, "Math Coprocessor: ", installed(facts.coprocessor != 0)});
  items.push_back({22, "Mouse: ", installed(facts.mouse_buttons != 0)});
  items.push_back({0, " Display / Graphics Adapter: ", adapter_name(facts.display)});
  add_date(items, 5, "Plancraft Release Date: ", facts.release_date);
  add_date(items, 0, " Plancraft 3-D Release Date: ", facts.release_3d_date);
  add_date(items, 9, "Configuration Date: ", facts.configuration_date);
  return items;
}

int frame_bottom_row(const std::vector<ReportItem>& items) {
  // Five leading items, one or two for expanded memory, four more and up to three dates make 10 to
  // 14 items, so the row lies between 14 and 18.
  return FIRST_ITEM_ROW + static_cast<int>(items.size());
}

std::string adapter_name(const DisplayFacts& display) {
  // A status other than 0 means the display code cannot be used, so it must be tested before the
  // switch.
  if (display.status != 0) return adapter_by_rom(display);
  switch (display.display_code) {
    case 2:
      return CGA_NAME;
    case 4:
      return ega_colour_by_memory(display.ega_info_word);
    case 5:
      return EGA_MONOCHROME_NAME;
    case 8:
      return "IBM VGA, 640x480, 16 Color";
    case 10:
      return "IBM VGA, 640x200, 16 Color";
    case 7:
    case 11:
      return "IBM PS/2 Model 30 (MGCA) 640x480 Monochrome";
    case 12:
      return "IBM PS/2 Model 30 (MCGA) 320x200 256 Color";
    default:
      return "Unknown display adapter (code " + std::to_string(display.display_code) + ")";
  }
}

std::string date_form(const FileDate& date) {
  std::string day = std::to_string(date.day);
  // Only the day is padded; the month keeps its own width, so dates may differ in length.
  if (day.size() < 2) day.insert(0, 1, ' ');
  return std::to_string(date.month) + "/" + day + "/" + std::to_string(date.year);
}

// For example, 35840 paragraphs are 573440 bytes; with the allowance that is 611440, and the
// division cuts it to 611.
long free_memory_kib(long paragraphs) { return (paragraphs * PARAGRAPH_BYTES + FREE_MEMORY_ALLOWANCE) / 1000; }

std::string dos_version_text(int major, int minor) {
  return std::to_string(major).substr(0, 1) + "." + std::to_string(minor);
}

std::string startup_file_name(int drive, std::string_view file) {
  return std::string(drive == 0 || drive == 1 ? "A:\\" : "C:\\") + std::string(file);
}

// Existence is asked first so that a file which is there but cannot be opened is told apart as
// UNREADABLE; the open status alone would not be used to separate the two.
StartupFile open_startup_file(Console& console, std::string_view name, uint16_t& handle) {
  handle = 0;
  int exists = 0;
  file_exists(console, name, exists);
  if (exists != 1) return StartupFile::NOT_FOUND;
  int16_t status = STATUS_OK;
  open_for_lines(console, name, DOS_OPEN_READ, handle, status);
  return status == STATUS_OK ? StartupFile::FOUND : StartupFile::UNREADABLE;
}
