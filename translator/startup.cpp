#include "translator/startup.h"

#include <array>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_numbers.h"
#include "translator/dxf_form_choice.h"
#include "translator/store_reservation.h"

namespace {
constexpr const char* TEMPLATE_NAME = "DXFHEAD.SYS";
constexpr int TEMPLATE_PATH_LENGTH = 40;
constexpr int FROM_VIDEO_MODE = -1;
/// The first number of line 3 of the configuration that selects the
/// alternative colours, and the highest fourth number that means monochrome.
constexpr int ALTERNATIVE_COLOURS_MARK = 50;
constexpr int LAST_MONOCHROME_NUMBER = 3;

struct ConfigurationFile {
  const char* name;
  const char* version;
};
constexpr std::array<ConfigurationFile, 2> CONFIGURATION_FILES = {{
    {"PLCR.SYS", "VERSION4.0"},
    {"PLCR1.SYS", "VERSION3.0"},
}};

std::string read_one_line(Console& console, uint16_t handle) {
  std::string line;
  int16_t status = STATUS_OK;
  read_line(console, static_cast<int>(MAX_TEXT), line, handle, status);
  return status == STATUS_OK ? line : std::string();
}

int display_type_from_lines(Console& console, uint16_t handle, const ConfigurationFile& file) {
  std::string version = read_one_line(console, handle);
  strip_blanks(version);
  upcase_text(version);
  if (version != file.version) return FROM_VIDEO_MODE;
  read_one_line(console, handle);
  NumberList numbers;
  split_numbers(read_one_line(console, handle), numbers);
  if (numbers.count >= 1 && round_to_integer(numbers.at(1)) == ALTERNATIVE_COLOURS_MARK) return DISPLAY_ALTERNATIVE;
  // The colour set needs the fourth number; a shorter line says nothing.
  if (numbers.count < 4) return FROM_VIDEO_MODE;
  return round_to_integer(numbers.at(4)) <= LAST_MONOCHROME_NUMBER ? DISPLAY_MONOCHROME : DISPLAY_COLOUR;
}

void show_template_question(Console& console) {
  scr_fill(console, 0, 0, 24, 79, console.ATTR_NORMAL);
  scr_newline(console);
  scr_tab(console, 2);
  scr_write(console, "File \"DXFHEAD.SYS\" was NOT found.", 0, console.ATTR_BRIGHT);
  scr_tab(console, 2);
  scr_write(console, "Enter the drive or path name for \"DXFHEAD.SYS\" or press \"ESC\" to abort.", 0,
            console.ATTR_BRIGHT);
  scr_newline(console);
}

bool exists(Console& console, const std::string& name) {
  int result = 0;
  file_exists(console, name, result);
  return result == FILE_FOUND;
}
}  // namespace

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
  while (!exists(console, candidate)) {
    std::string answer;
    while (answer.empty()) {
      show_template_question(console);
      uint8_t ending = key::NONE;
      edit_line(console, "  : ", answer, TEMPLATE_PATH_LENGTH, ending, console.ATTR_BRIGHT);
      if (ending == key::ESC) return false;
      strip_blanks(answer);
      upcase_text(answer);
    }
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
