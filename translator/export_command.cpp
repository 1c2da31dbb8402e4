/*
 * Runs one drawing-to-DXF export: outside batch mode it asks for both names, then it translates,
 * records the outcome in t.last_translation and explains a failure on the screen if messages are
 * on. The names travel through the Translator: the prompts store them there and the translation
 * and the reports read them back.
 */
#include "translator/export_command.h"

#include "console/dos_files.h"
#include "console/output_file.h"
#include "console/status.h"
#include "console/written_files.h"
#include "translator/translation_screens.h"

namespace {
constexpr int FAILURE_ROW = 12;

/// Asks for the two names; false when the user pressed ESC.
bool ask_export_names(Translator& t) {
  show_name_question(t, "Enter the input Plancraft drawing name (or press \"ENTER\").");
  t.prompt.prompt_text = ": ";
  t.prompt.name_default_ext = t.primary_drawing_ext;
  prompt_input_name(t, -1);
  if (t.prompt.prompt_status == STATUS_FAILED) return false;
  t.drawing_file_name = t.prompt.accepted_name;
  t.is_3d = is_3d_drawing_name(t.drawing_file_name);

  show_name_question(t, "Enter the output DXF file name (or press \"ENTER\").");
  t.prompt.prompt_text = ": ";
  t.prompt.name_default_ext = ".DXF";
  prompt_output_name(t);
  if (t.prompt.prompt_status == STATUS_FAILED) return false;
  t.dxf_file_name = t.prompt.accepted_name;
  return true;
}

// The tests follow the order of the work, and the first one that holds picks the single message
// shown.
void report_failure(Translator& t, const DxfExportResult& result, bool output_existed) {
  if (result.open_status != STATUS_OK) {
    show_translation_failure(t, FAILURE_ROW, "Unable to open " + t.drawing_file_name + ".");
  } else if (!result.input_problem.empty()) {
    show_translation_failure(t, FAILURE_ROW, t.drawing_file_name + ": " + result.input_problem + ".");
  } else if (result.create_status != STATUS_OK) {
    show_translation_failure(t, FAILURE_ROW, "Unable to create " + t.dxf_file_name + ".");
  } else if (result.write_status != STATUS_OK) {
    show_translation_failure(t, FAILURE_ROW, unwritten_output_text(t.dxf_file_name, result.write_status, output_existed));
  }
}
}  // namespace

// The search minds upper and lower case: "A.PL3" counts as three-dimensional, "a.pl3" does not.
bool is_3d_drawing_name(const std::string& drawing_file_name) {
  return drawing_file_name.find(".PL3") != std::string::npos;
}

DxfExportResult export_drawing_to_dxf(Translator& t) {
  // Cleared before the questions, so that an export ended with ESC does not leave the result of an
  // earlier one behind.
  t.last_translation = {};
  if (!t.batch_mode && !ask_export_names(t)) return {};
  int existed = FILE_NOT_FOUND;
  // Looked up before the translation, which may create the file itself; the report of a failed
  // write needs to know what was there earlier.
  file_exists(t.console, t.dxf_file_name, existed);
  TranslationScreens screens(t.console, t.program_title);
  const DxfExportResult result = translate_drawing_to_dxf(t.console, t.store, t.drawing_file_name, t.dxf_file_name,
                                                          t.dxfhead_path, t.is_3d, screens, {}, t.dxf_form);
  if (result.ok()) note_written_file(t.console, t.written_files, t.dxf_file_name);
  t.last_translation = {true, t.dxf_file_name, result.ok(), t.store.entity_count, translation_warnings(result.counts)};
  if (t.store.show_messages && !result.ok()) report_failure(t, result, existed == FILE_FOUND);
  return result;
}
