#include "translator/import_command.h"

#include <algorithm>
#include <utility>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/status.h"
#include "translator/menu.h"
#include "translator/prompts.h"

namespace {
constexpr int OPEN_FAILURE_ROW = 12;
/// Below the progress lines of the translation screen.
constexpr int WRITE_FAILURE_ROW = 16;
constexpr int FAILURE_COLUMN = 10;
constexpr int DXF_SELECTOR_MODE = -2;  // one DXF file

/// Asks for the two names; false when the user pressed ESC.
bool ask_import_names(Translator& t) {
  set_drawing_extensions(t);
  show_name_question(t, "Enter the input DXF file name (or press \"ENTER\").");
  t.prompt.prompt_text = ": ";
  t.prompt.name_default_ext = ".DXF";
  prompt_input_name(t, DXF_SELECTOR_MODE);
  if (t.prompt.prompt_status == STATUS_FAILED) return false;
  t.dxf_file_name = t.prompt.accepted_name;

  show_name_question(t, "Enter the output Plancraft drawing name (or press \"ENTER\").");
  t.prompt.prompt_text = ": ";
  t.prompt.name_default_ext = t.primary_drawing_ext;
  prompt_output_name(t);
  if (t.prompt.prompt_status == STATUS_FAILED) return false;
  t.drawing_file_name = t.prompt.accepted_name;
  return true;
}

void show_failure(Translator& t, int row, const std::string& text) {
  Console& console = t.console;
  scr_goto(console, row, FAILURE_COLUMN);
  scr_write(console, text, 0, console.ATTR_BRIGHT);
  scr_newline(console);
  scr_tab(console, FAILURE_COLUMN);
  scr_write(console, "Press any key to continue...", 0, console.ATTR_DIM);
  read_key(console, READ_KEY_WITH_BUTTONS);
}

void report_failure(Translator& t, const DxfImportResult& result) {
  if (result.open_status != STATUS_OK) {
    show_failure(t, OPEN_FAILURE_ROW, "Unable to open " + t.dxf_file_name + ".");
  } else if (result.create_status != STATUS_OK) {
    show_failure(t, OPEN_FAILURE_ROW, "Unable to create " + t.drawing_file_name + ".");
  } else if (result.write_status != STATUS_OK) {
    show_failure(t, WRITE_FAILURE_ROW, "Error writing " + t.drawing_file_name + " - the disk may be full.");
  }
}
}  // namespace

DxfTranslation translate_dxf_to_drawing(Translator& t) {
  DxfTranslation translation;
  if (!t.batch_mode && !ask_import_names(t)) {
    translation.cancelled = true;
    return translation;
  }
  translation.result =
      import_dxf_to_drawing(t.console, t.store, t.dxf_file_name, t.drawing_file_name, t.is_3d, t.program_title);
  if (t.store.show_messages && !translation.result.ok()) report_failure(t, translation.result);
  return translation;
}

std::vector<std::string> dxf_import_warnings(const DxfImportResult& result) {
  std::vector<std::string> warnings;
  const auto add = [&warnings](int32_t count, const std::string& what) {
    if (count > 0) warnings.push_back(std::to_string(count) + what);
  };
  const DxfReadCounts& read = result.read_counts;
  if (read.invalid_numbers > 0) {
    warnings.push_back(std::to_string(read.invalid_numbers) + " invalid numbers in the DXF file, the first at line " +
                       std::to_string(read.first_invalid_number_line) + ": \"" + read.first_invalid_number +
                       "\"");
  }
  if (read.unreadable_codes > 0) {
    warnings.push_back(std::to_string(read.unreadable_codes) +
                       " lines that should hold a group code passed over, the first at line " +
                       std::to_string(read.first_unreadable_code_line));
  }
  add(result.lines_cut, " lines longer than 255 characters cut");
  if (result.read_failed) warnings.push_back("a read error ended the DXF file early");
  const DxfImportReport& report = result.report;
  if (report.entities_ended_by_endblk_line > 0) {
    warnings.push_back("an ENDBLK at line " + std::to_string(report.entities_ended_by_endblk_line) +
                       " ended the ENTITIES section; the entities after it were not read");
  }
  add(report.layers_dropped, " LAYER entries after the 255th dropped");
  add(report.blocks_sharing_last_slot, " BLOCKs after the 234th added to the 234th block");
  add(report.repeats_too_deep, " REPEATs nested deeper than 21 levels not repeated");
  add(report.unmatched_endreps, " ENDREPs without a REPEAT passed over");
  add(report.arrays_cut_short, " REPEAT arrays cut short: the drawing store is full");
  add(report.references_undefined, " block references to undefined blocks dropped");
  if (report.conversion_stopped_full) warnings.push_back("block conversion stopped: the drawing store is full");
  add(report.references_left, " block references not expanded");

  std::vector<std::pair<std::string, int32_t>> passed_over(report.not_translated.begin(), report.not_translated.end());
  std::stable_sort(passed_over.begin(), passed_over.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string line;
  for (const auto& [name, count] : passed_over) {
    if (!line.empty()) line += ", ";
    line += name + ": " + std::to_string(count);
  }
  if (!line.empty()) warnings.push_back(line + " not translated");
  return warnings;
}
