/*
 * Runs one DXF import for the menu and the shell form and words its outcome. The two names come
 * from the caller in batch mode and from the questions otherwise; the import driver then works
 * behind the progress screens. The outcome is returned and also left in the Translator, where the
 * menu reads its summary. A failure is told on the screen as the last step, so by then the records
 * are complete.
 */
#include "translator/import_command.h"

#include "console/dos_files.h"
#include "console/output_file.h"
#include "console/status.h"
#include "console/written_files.h"
#include "dxf/units.h"
#include "format/model_messages.h"
#include "translator/menu.h"
#include "translator/model_message_texts.h"
#include "translator/prompts.h"
#include "translator/translation_screens.h"

namespace {
constexpr int OPEN_FAILURE_ROW = 12;
/// Below the progress lines of the translation screen.
constexpr int WRITE_FAILURE_ROW = 16;
constexpr int DXF_SELECTOR_MODE = -2;  // one DXF file

/// Asks for the two names; false when the user pressed ESC.
bool ask_import_names(Translator& t) {
  set_drawing_extensions(t);
  show_name_question(t, "Enter the input DXF file name (or press \"ENTER\").");
  t.prompt.prompt_text = ": ";
  t.prompt.name_default_ext = ".DXF";
  prompt_input_name(t, DXF_SELECTOR_MODE);
  if (t.prompt.prompt_status == STATUS_FAILED) return false;
  // The name is copied out at once because the next question puts its own answer in accepted_name.
  t.dxf_file_name = t.prompt.accepted_name;

  show_name_question(t, "Enter the output Plancraft drawing name (or press \"ENTER\").");
  t.prompt.prompt_text = ": ";
  t.prompt.name_default_ext = t.primary_drawing_ext;
  prompt_output_name(t);
  if (t.prompt.prompt_status == STATUS_FAILED) return false;
  t.drawing_file_name = t.prompt.accepted_name;
  return true;
}

// The stages are tested in order and only the first failure is told. Open and create failures use
// row 12; input and write failures go below the progress lines.
void report_failure(Translator& t, const DxfImportResult& result, bool output_existed) {
  if (result.open_status != STATUS_OK) {
    show_translation_failure(t, OPEN_FAILURE_ROW, "Unable to open " + t.dxf_file_name + ".");
  } else if (!result.input_problem.empty()) {
    show_translation_failure(t, WRITE_FAILURE_ROW, t.dxf_file_name + ": " + result.input_problem + ".");
  } else if (result.create_status != STATUS_OK) {
    show_translation_failure(t, OPEN_FAILURE_ROW, "Unable to create " + t.drawing_file_name + ".");
  } else if (result.write_status != STATUS_OK) {
    show_translation_failure(t, WRITE_FAILURE_ROW,
                             unwritten_output_text(t.drawing_file_name, result.write_status, output_existed));
  }
}
}  // namespace

DxfTranslation translate_dxf_to_drawing(Translator& t) {
  DxfTranslation translation;
  // Cleared first, so that a cancelled translation does not leave the previous file's result for
  // the menu to summarise.
  t.last_translation = {};
  if (!t.batch_mode && !ask_import_names(t)) {
    translation.cancelled = true;
    return translation;
  }
  // Looked up before the import, which may itself create the file. The answer decides whether a
  // failed write is told as "is unchanged" or "was not written".
  int existed = FILE_NOT_FOUND;
  file_exists(t.console, t.drawing_file_name, existed);
  TranslationScreens screens(t.console, t.program_title);
  translation.result =
      import_dxf_to_drawing(t.console, t.store, t.dxf_file_name, t.drawing_file_name, dxf_import_options(t), screens);
  if (translation.result.ok()) note_written_file(t.console, t.written_files, t.drawing_file_name);
  t.last_translation = {true, t.drawing_file_name, translation.result.ok(), t.store.entity_count,
                        translation_warnings(translation.result.counts)};
  if (t.store.show_messages && !translation.result.ok()) report_failure(t, translation.result, existed == FILE_FOUND);
  return translation;
}

DxfImportOptions dxf_import_options(const Translator& t) {
  DxfImportOptions options;
  options.is_3d = t.is_3d;
  options.most_entities = t.most_entities;
  options.visible_only = t.visible_only;
  return options;
}

std::string declared_units_text(const DxfImportReport& report) {
  // Absence is tested on the optional and not on the number, because 0 is a declared unit too and
  // gives "unitless ($INSUNITS 0)".
  if (!report.declared_units) return {};
  const std::string value = "$INSUNITS " + std::to_string(*report.declared_units);
  const std::string_view name = dxf_units_name(*report.declared_units);
  if (name.empty()) return value + ", which names no unit";
  return std::string(name) + " (" + value + ")";
}
