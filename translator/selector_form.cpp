/*
 * Fills in, once at start-up, the form that describes the dxftrans file selector: its modes,
 * starting specifications, labels, field positions and failure messages.
 */
#include "translator/selector_form.h"

namespace {
constexpr SelectorMode MODES[] = {
    {.number = -2, .kind = SelectorKind::SINGLE, .input_entry = DXF_ENTRY, .files = SelectorFiles::DXF},
    {.number = -1, .kind = SelectorKind::SINGLE, .input_entry = DRAWINGS_ENTRY},
    {.number = 0, .kind = SelectorKind::VIEW, .input_entry = LISTING_ENTRY},
    {.number = 1, .kind = SelectorKind::MULTIPLE, .input_entry = DRAWINGS_ENTRY, .output_entry = DXF_ENTRY},
    {.number = 2,
     .kind = SelectorKind::MULTIPLE,
     .input_entry = DXF_ENTRY,
     .output_entry = DRAWINGS_ENTRY,
     .files = SelectorFiles::DXF},
};

SelectorForm dxftrans_form() {
  SelectorForm form;
  form.modes = MODES;
  // In the order of LISTING_ENTRY, DRAWINGS_ENTRY and DXF_ENTRY.
  form.starting_specs = {"*.PL2", "*.PL2", "*.DXF"};
  // Each label ends at column 30, one blank before the fields at column 32: this one starts at
  // column 8 and has 23 characters. The label rows 8, 9 and 11 have to match path_row, spec_row
  // and output_row below.
  form.view_path_label = {"Default Drive and Path:", 8, 8};
  form.view_spec_label = {"File Specification:", 9, 12};
  form.path_label = {"Drive and Path for Input File:", 8, 1};
  form.spec_label = {"Filespec for Input file:", 9, 7};
  form.output_label = {"Drive and Path for Output File:", 11, 0};
  form.field_column = 32;
  form.path_row = 8;
  form.spec_row = 9;
  form.output_row = 11;
  form.invalid_spec_view = {"Invalid file specification.  Press any key to continue...", 20, 9};
  form.invalid_spec = {"Invalid input file specification.  Press any key to continue...", 20, 9};
  form.invalid_output = {"Invalid output drive or path name.  Press any key to continue...", 20, 9};
  form.invalid_path_view = {"Invalid drive or path name.  Press any key to continue...", 20, 9};
  form.invalid_path = {"Invalid input drive or path name.  Press any key to continue...", 20, 9};
  form.invalid_name = {"Invalid file name.  Press any key to continue...", 24, 1};
  form.not_found = {"File NOT found.  Press any key to continue...", 24, 1};
  return form;
}
}  // namespace

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope lacks otherwise.
const SelectorForm DXFTRANS_SELECTOR_FORM = dxftrans_form();
