/*
 * Shows the report and the two start-up file listings one after the other, each held until a key
 * is read. The facts are gathered once and fix the colours, which must be set before the first
 * screen is drawn. Text goes out in the text console's current colour pair, which stays in force
 * from one step to the next, so the order of colour changes, clears and prints decides how each
 * cell looks.
 */
#include "checkpl/report_screen.h"

#include <string>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/status.h"
#include "console/text.h"

namespace {
constexpr int KEY_WAIT_MODE = 4;
constexpr int LISTING_INDENT = 3;
constexpr uint8_t SEPARATOR_LEFT = 195;
constexpr uint8_t SEPARATOR_LINE = 196;
constexpr uint8_t SEPARATOR_RIGHT = 180;

void use(SystemCheck& check, const ColourPair& pair) {
  text_set_colours(check.text, pair.foreground, pair.background);
}

// Background in the high four bits, foreground in the low four: background 1 with foreground 15
// gives 0x1F.
uint8_t attribute_of(const ColourPair& pair) {
  return static_cast<uint8_t>((pair.background & 0x0F) << 4 | (pair.foreground & 0x0F));
}

void print_line(SystemCheck& check, std::string_view characters) {
  text_print(check.text, characters);
  text_newline(check.text);
}

void wait_for_any_key(SystemCheck& check) { read_key(check.console, KEY_WAIT_MODE); }

/// The lines of the open file, each behind the indent, until its end or a
/// read error; false after a read error.
bool list_lines(SystemCheck& check, uint16_t handle) {
  const std::string indent(LISTING_INDENT, ' ');
  while (true) {
    std::string line;
    int16_t status = STATUS_OK;
    read_line(check.console, static_cast<int>(MAX_TEXT), line, handle, status);
    // A last line without a line end has already been handed out with STATUS_OK by read_line, so
    // nothing is lost by stopping here.
    if (status == STATUS_END_OF_FILE) return true;
    // Lines printed before the error stay on the screen; the caller adds its message below them.
    if (status != STATUS_OK) return false;
    print_line(check, indent + line);
  }
}
}  // namespace

void run_system_check(SystemCheck& check) {
  const SystemFacts facts = gather_system_facts(check.console);
  check.colours = report_colours(facts.video_parity);
  show_report(check, facts);
  int drive = 0;
  current_drive(check.console, drive);
  for (const std::string_view file : STARTUP_FILES) show_listing(check, drive, file);
  // Light grey on black, set before the clear so that the whole screen is left in it.
  text_set_colours(check.text, 7, 0);
  text_clear(check.text);
}

void show_report(SystemCheck& check, const SystemFacts& facts) {
  use(check, check.colours.title);
  text_clear(check.text);
  text_goto(check.text, TITLE_ROW, TITLE_COLUMN);
  print_line(check, REPORT_TITLE);
  text_tab(check.text, MAKER_COLUMN);
  print_line(check, MAKER_LINE);
  // The maker's line ends on row 2; this skips row 3, which the separator fills later, and the
  // items begin on row 4.
  text_newline(check.text);

  const std::vector<ReportItem> items = report_items(facts);
  for (const ReportItem& item : items) {
    text_tab(check.text, item.column);
    use(check, check.colours.label);
    text_print(check.text, item.label);
    use(check, check.colours.value);
    print_line(check, item.value);
  }

  const int bottom = frame_bottom_row(items);
  // Drawn after the items because its left edge must cover column 0, where the 3-D date's label
  // has its leading space. The box takes its attribute directly and not from the text console's
  // colours.
  scr_box(check.console, 0, 0, bottom, SCREEN_COLUMNS - 1, BOX_SINGLE, attribute_of(check.colours.frame));
  use(check, check.colours.frame);
  // Overwrites the box's two side cells on this row with the joining pieces, so it has to follow
  // the box.
  text_goto(check.text, SEPARATOR_ROW, 0);
  std::string separator(1, static_cast<char>(SEPARATOR_LEFT));
  separator.append(SCREEN_COLUMNS - 2, static_cast<char>(SEPARATOR_LINE));
  separator.push_back(static_cast<char>(SEPARATOR_RIGHT));
  text_print(check.text, separator);
  text_goto(check.text, bottom + 2, 1);
  text_print(check.text, "Press any key to continue...");
  wait_for_any_key(check);
}

void show_listing(SystemCheck& check, int drive, std::string_view file_name) {
  const std::string name = startup_file_name(drive, file_name);
  uint16_t handle = 0;
  const StartupFile file = open_startup_file(check.console, name, handle);
  // Clears before the title pair is chosen, so empty cells keep the frame pair with which the
  // previous screen ended.
  text_clear(check.text);
  use(check, check.colours.title);
  if (file == StartupFile::NOT_FOUND) {
    text_newline(check.text);
    text_newline(check.text);
    print_line(check, " No '" + std::string(file_name) + "' file was found on drive " + name.substr(0, 2));
  } else {
    print_line(check, " Listing of '" + name + "':");
    text_newline(check.text);
    use(check, check.colours.label);
    // Reads only if the open succeeded; a file that was found but not opened falls through to the
    // message below.
    const bool read_whole = file == StartupFile::FOUND && list_lines(check, handle);
    // Handle 0 stands for no open file. The close also covers a listing cut short by a read error.
    if (handle != 0) close_file(check.console, handle);
    if (!read_whole) {
      use(check, check.colours.title);
      print_line(check, " The file could not be read.");
    }
  }
  use(check, check.colours.frame);
  text_newline(check.text);
  text_newline(check.text);
  text_print(check.text, " Press any key to continue...");
  wait_for_any_key(check);
}
