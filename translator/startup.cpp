/*
 * Takes the program from launch to a reserved drawing store in a fixed order: colours, mouse,
 * header template, store. The colours come first because the template question and the memory
 * messages are written with the attributes they select. The template search leaves its path in
 * t.dxfhead_path, which the clash test then reads. The store is reserved last, so a run that ends
 * at ESC or at a clash has not yet taken memory for it; both of those ends blank the screen and
 * return their own StartupEnd.
 */
#include "translator/startup.h"

#include <array>
#include <optional>
#include <string>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "ui/menu.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "shell/shell_files.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_numbers.h"
#include "translator/dxf_form_choice.h"
#include "translator/store_reservation.h"

namespace {
constexpr const char* TEMPLATE_NAME = "DXFHEAD.SYS";
constexpr int TEMPLATE_PATH_LENGTH = 40;
// Lies outside the display types, which are 0, 1 and 2, so it can stand for no answer from the
// configuration.
constexpr int FROM_VIDEO_MODE = -1;
/// The first number of line 3 of the configuration that selects the
/// alternative colours, and the highest fourth number that means monochrome.
constexpr int ALTERNATIVE_COLOURS_MARK = 50;
constexpr int LAST_MONOCHROME_NUMBER = 3;
/// Below the template question's field: where it was looked for.
constexpr int LOOKED_IN_ROW = 5;
constexpr int LOOKED_IN_ROWS = 4;

struct ConfigurationFile {
  const char* name;
  const char* version;
};
constexpr std::array<ConfigurationFile, 2> CONFIGURATION_FILES = {{
    {"PLCR.SYS", "VERSION4.0"},
    {"PLCR1.SYS", "VERSION3.0"},
}};

// A failed read gives the same empty string as an empty line, so a file that ends early shows up
// in the caller as a version that does not match or as too few numbers.
std::string read_one_line(Console& console, uint16_t handle) {
  std::string line;
  int16_t status = STATUS_OK;
  read_line(console, static_cast<int>(MAX_TEXT), line, handle, status);
  return status == STATUS_OK ? line : std::string();
}

int display_type_from_lines(Console& console, uint16_t handle, const ConfigurationFile& file) {
  std::string version = read_one_line(console, handle);
  // Makes "version 4.0" compare equal to "VERSION4.0".
  strip_blanks(version);
  upcase_text(version);
  if (version != file.version) return FROM_VIDEO_MODE;
  read_one_line(console, handle);
  NumberList numbers;
  split_numbers(read_one_line(console, handle), numbers);
  // Tested before the count, since a line with nothing but 50 is enough; 49.6 rounds to 50 and
  // counts too.
  if (numbers.count >= 1 && round_to_integer(numbers.at(1)) == ALTERNATIVE_COLOURS_MARK) return DISPLAY_ALTERNATIVE;
  // The colour set needs the fourth number; a shorter line says nothing.
  if (numbers.count < 4) return FROM_VIDEO_MODE;
  return round_to_integer(numbers.at(4)) <= LAST_MONOCHROME_NUMBER ? DISPLAY_MONOCHROME : DISPLAY_COLOUR;
}

bool exists(Console& console, const std::string& name) {
  int result = 0;
  file_exists(console, name, result);
  return result == FILE_FOUND;
}

/// The current drive and folder as DOS shows them: "C:\DRAW".
std::string current_folder(Console& console) {
  int drive = 0;
  current_drive(console, drive);
  std::string folder;
  int16_t status = STATUS_OK;
  current_directory(console, 0, folder, status);
  return std::string(1, static_cast<char>('A' + drive)) + ":\\" + folder;
}

/// The installed template under the DOS name the drives give it; empty
/// when there is none or no drive reaches it. `looked` names every place.
std::string installed_template(Translator& t, std::string& looked) {
  Console& console = t.console;
  looked = "Looked in " + current_folder(console);
  std::string name;
  for (const std::string& folder : installed_template_folders(t.installed)) {
    looked += ", " + folder;
    const std::optional<std::string> found = template_in(folder);
    // A hit does not end the loop: the remaining folders still go into `looked`, while the first
    // usable name is kept.
    if (!found || !name.empty()) continue;
    if (shell_dos_name(console, *found, name) && name.size() <= console.longest_file_name) continue;
    // Drops a name that is too long or could not be formed, so that a later folder can still
    // supply one.
    name.clear();
    looked += " (found, but no drive reaches it)";
  }
  looked += ".";
  return name;
}

/// The question of the system, and below it the places already looked in.
void show_template_question(Console& console, const std::string& looked) {
  scr_fill(console, 0, 0, 24, 79, console.ATTR_NORMAL);
  scr_newline(console);
  scr_tab(console, 2);
  scr_write(console, "File \"DXFHEAD.SYS\" was NOT found.", 0, console.ATTR_BRIGHT);
  scr_tab(console, 2);
  scr_write(console, "Enter the drive or path name for \"DXFHEAD.SYS\" or press \"ESC\" to abort.", 0,
            console.ATTR_BRIGHT);
  scr_newline(console);
  int row = LOOKED_IN_ROW;
  for (const std::string& line : result_rows(printable_text(looked), SCREEN_COLUMNS - 3, LOOKED_IN_ROWS)) {
    scr_goto(console, row++, 2);
    scr_write(console, line, 0, console.ATTR_NORMAL);
  }
  // Back to the row where edit_line puts its prompt, as the rows below it were written last.
  scr_goto(console, 3, 0);
}
}  // namespace

// The first file that exists decides alone: a PLCR.SYS with the wrong version gives -1 even when a
// valid PLCR1.SYS lies beside it.
int display_type_from_configuration(Console& console) {
  for (const ConfigurationFile& file : CONFIGURATION_FILES) {
    int found = 0;
    file_exists(console, file.name, found);
    if (found == FILE_NOT_FOUND) continue;
    if (found == FILE_SEARCH_FAILED) return FROM_VIDEO_MODE;
    uint16_t handle = 0;
    int16_t status = STATUS_OK;
    open_for_lines(console, file.name, DOS_OPEN_READ, handle, status);
    if (status != STATUS_OK) return FROM_VIDEO_MODE;
    const int display_type = display_type_from_lines(console, handle, file);
    close_file(console, handle);
    return display_type;
  }
  return FROM_VIDEO_MODE;
}

bool find_dxf_header_template(Translator& t) {
  Console& console = t.console;
  std::string candidate = TEMPLATE_NAME;
  std::string looked;
  if (!exists(console, candidate)) {
    if (std::string installed = installed_template(t, looked); !installed.empty()) candidate = installed;
  }
  // An installed name is tested again through DOS here, and so is each answer; a miss brings the
  // question back.
  while (!exists(console, candidate)) {
    std::string answer;
    // Blanks are stripped before this test, so a blank answer asks again and answer.back() below
    // has a character to look at.
    while (answer.empty()) {
      show_template_question(console, looked);
      uint8_t ending = key::NONE;
      edit_line(console, "  : ", answer, TEMPLATE_PATH_LENGTH, ending, console.ATTR_BRIGHT);
      if (ending == key::ESC) return false;
      strip_blanks(answer);
      upcase_text(answer);
    }
    // "D:" becomes "D:DXFHEAD.SYS" and "C:\DATA" becomes "C:\DATA\DXFHEAD.SYS"; an answer that
    // already holds the name is taken as a whole path.
    if (answer.find(TEMPLATE_NAME) == std::string::npos) {
      if (answer.back() != ':' && answer.back() != '\\') answer.push_back('\\');
      answer += TEMPLATE_NAME;
    }
    candidate = answer;
  }
  t.dxfhead_path = candidate;
  return true;
}

StartupEnd run_startup(Translator& t) {
  Console& console = t.console;
  t.program_title = PROGRAM_TITLE;
  t.display_type = display_type_from_configuration(console);
  if (t.display_type == FROM_VIDEO_MODE) t.display_type = display_type_from_video_mode(console);
  set_attribute_roles(console, t.display_type);
  int buttons = 0;
  bool present = false;
  mouse_reset(console, buttons, present);
  if (!find_dxf_header_template(t)) {
    leave_blank_screen(console);
    release_drawing_store(t);
    return StartupEnd::ABORTED;
  }
  const DxfFormRequest request{"PLANCRAFT_DXF=R12",
                               "PLANCRAFT_UNITS=" + std::string(t.dxf_form.units ? t.dxf_form.units->name : "")};
  t.startup_problem = dxf_form_clash(t, t.dxfhead_path, request);
  if (!t.startup_problem.empty()) {
    leave_blank_screen(console);
    release_drawing_store(t);
    return StartupEnd::FORM_CLASH;
  }
  return reserve_drawing_store(t) ? StartupEnd::READY : StartupEnd::NO_MEMORY;
}
