/*
 * Builds the description of plotopt's file selector: its modes, labels, positions and messages.
 * The three modes share one remembered entry, so a path accepted in one is where the others start.
 */
#include "plotopt/selector_form.h"

namespace {
/// The one remembered entry every mode uses.
constexpr int DRAWINGS_ENTRY = 0;

constexpr SelectorMode MODES[] = {
    {.number = SELECT_LISTING, .kind = SelectorKind::VIEW, .input_entry = DRAWINGS_ENTRY},
    {.number = SELECT_ONE_DRAWING, .kind = SelectorKind::SINGLE, .input_entry = DRAWINGS_ENTRY},
    {.number = SELECT_DRAWINGS, .kind = SelectorKind::MULTIPLE, .input_entry = DRAWINGS_ENTRY},
};

SelectorForm plotopt_form() {
  SelectorForm form;
  form.modes = MODES;
  form.starting_specs = {"*.PL2"};
  // The same labels in every mode.
  form.view_path_label = form.path_label = {"Default Drive and Path:", 9, 5};
  // Both labels end at column 27 (5 + 23 and 9 + 19 characters), which leaves two blanks before
  // the fields at column 30.
  form.view_spec_label = form.spec_label = {"File Specification:", 10, 9};
  form.field_column = 30;
  form.path_row = 9;
  form.spec_row = 10;
  form.invalid_spec_view = form.invalid_spec = {"Invalid File Specification.  Press any key to continue...", 20, 9};
  form.invalid_path_view = form.invalid_path = {"Invalid Drive or Path Name.  Press any key to continue...", 20, 9};
  form.invalid_name = {"Invalid File Name.  Press any key to continue...", 24, 0};
  form.not_found = {"File NOT found.  Press any key to continue...", 24, 1};
  form.edit_end_key_acts = true;
  form.refuses_missing_name_with_extension = true;
  return form;
}
}  // namespace

// Filled during static initialization, so initializers in other source files must not depend on
// it.
const SelectorForm PLOTOPT_SELECTOR_FORM = plotopt_form();
