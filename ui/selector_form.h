#pragma once
// How a program describes its file selector: the modes it has, where the
// labels and fields of stage 1 stand, the messages and where they show,
// and the specifications the remembered entries start with. The dialog
// (file_selector.h) is one; each program keeps its form, with its texts,
// in its own folder.

#include <array>
#include <span>
#include <string_view>

/// What the second stage lets the user do.
enum class SelectorKind {
  VIEW,      // look only; ENTER pages on ("Continue")
  SINGLE,    // choose one file
  MULTIPLE,  // choose up to 50 files
};

/// What a mode lists, which decides how a specification or a typed name
/// without a period is completed.
enum class SelectorFiles {
  /// The caller's primary drawing extension; a typed name is tried with the
  /// primary, the secondary drawing extension and ".VX1".
  DRAWINGS,
  /// ".DXF", for specifications and typed names alike.
  DXF,
};

/// A remembered path and specification that a mode's fields use.
constexpr int REMEMBERED_ENTRIES = 3;
/// output_entry of a mode without an output field.
constexpr int NO_OUTPUT_FIELD = -1;

/// One mode of the dialog, named by the number its callers pass.
struct SelectorMode {
  int number = 0;
  SelectorKind kind = SelectorKind::VIEW;
  /// Remembered entry of the input path and specification.
  int input_entry = 0;
  /// Remembered entry of the output path of a batch, or NO_OUTPUT_FIELD.
  int output_entry = NO_OUTPUT_FIELD;
  SelectorFiles files = SelectorFiles::DRAWINGS;
};

/// A text of the dialog and where it stands.
struct ScreenText {
  const char* text = "";
  int row = 0;
  int column = 0;
};

struct SelectorForm {
  std::span<const SelectorMode> modes;
  /// What the remembered specifications hold until a listing is accepted.
  std::array<std::string_view, REMEMBERED_ENTRIES> starting_specs{};

  // Stage 1 labels: for the view mode, and for the modes that choose files.
  ScreenText view_path_label, view_spec_label;
  ScreenText path_label, spec_label, output_label;
  int field_column = 32;
  int path_row = 8;
  int spec_row = 9;
  int output_row = 11;

  // Messages of stage 1 (each waits for a key, then its row is blanked).
  ScreenText invalid_spec_view, invalid_spec;
  ScreenText invalid_output;
  ScreenText invalid_path_view, invalid_path;
  // Messages of a name typed in stage 2.
  ScreenText invalid_name, not_found;

  /// The ending key of a field edit is acted on as if pressed in stage 1.
  bool edit_end_key_acts = false;
  /// A typed name with an extension that does not exist is refused.
  bool refuses_missing_name_with_extension = false;
};

/// The mode of that number, or nullptr when the form has none.
const SelectorMode* find_selector_mode(const SelectorForm& form, int number);
