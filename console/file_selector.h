#pragma once
// The file selector: one dialog through which the user picks one file, up
// to 50 files, or only looks at a listing. Stage 1 edits the drive-and-path,
// the file specification and, for a batch, the output drive-and-path; stage
// 2 lists the matching files sorted, 70 to a page, with the list cursor.
// Keyboard and mouse work side by side in both stages.
//
// A program describes its dialog with a SelectorForm: which modes it has,
// where the labels and fields stand, which messages it shows and how it
// completes a typed name. The forms of the programs differ in these points
// only; the dialog itself is one.
//
// Paths are held whole, up to the 255 characters of a text, although the
// fields show 40: normalising may lengthen a path (a drive, a backslash, the
// current directory), and cutting it would name another directory. A field
// shows its value cut at its width, so the screen is never overrun; a
// path the DOS services cannot take fails its listing with the dialog's
// message for an unusable drive or path.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/file_list.h"

/// What the second stage lets the user do.
enum class SelectorKind {
  VIEW,      // look only; ENTER pages on ("Continue")
  SINGLE,    // choose one file
  MULTIPLE,  // choose up to 50 files
};

struct SelectorMode {
  bool exists = false;
  SelectorKind kind = SelectorKind::VIEW;
  /// Entry of the remembered tables the input path and specification use.
  int input_entry = 0;
  /// Remembered path of the output field; -1: the mode has no output field.
  int output_entry = -1;
  /// DXF files: a specification or name without a period gets ".DXF",
  /// otherwise the caller's primary drawing extension.
  bool dxf = false;
};

struct ScreenText {
  const char* text = "";
  int row = 0;
  int column = 0;
};

struct SelectorForm {
  static constexpr int LOWEST_MODE = -2;
  static constexpr int HIGHEST_MODE = 2;
  std::array<SelectorMode, HIGHEST_MODE - LOWEST_MODE + 1> modes{};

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

  const SelectorMode& mode(int number) const;
  bool has_mode(int number) const { return number >= LOWEST_MODE && number <= HIGHEST_MODE && mode(number).exists; }
};

/// The dialog of dxftrans: modes -2 (one DXF file), -1 (one drawing), 0
/// (the default drive and path, view only), 1 (drawings for a batch, with an
/// output path) and 2 (DXF files for a batch, with an output path).
extern const SelectorForm DXFTRANS_SELECTOR_FORM;

/// The state the dialog keeps for the whole program run, and its results.
struct FileSelector {
  static constexpr int REMEMBERED_ENTRIES = 3;
  std::array<std::string, REMEMBERED_ENTRIES> remembered_paths{};
  std::array<std::string, REMEMBERED_ENTRIES> remembered_specs{"*.PL2", "*.PL2", "*.DXF"};

  /// One file chosen (the SINGLE modes): path and name, no blanks; empty
  /// after F1.
  std::string selected_name;
  /// The MULTIPLE modes: entry 0 the output path ending in a backslash,
  /// entries 1 to selection_count the chosen files in the order chosen.
  std::vector<std::string> selection_list = std::vector<std::string>(1);
  int selection_count = 0;

  /// The list of the last call, its storage reused by the next.
  FileList list;
};

/// What the calling program tells the dialog: its title and its drawing
/// extensions (primary ".PL2" or ".PL3", secondary the other).
struct SelectorCaller {
  std::string_view title;
  std::string_view primary_drawing_ext;
  std::string_view secondary_drawing_ext;
};

constexpr int SELECT_ACCEPTED = 0;
constexpr int SELECT_CANCELLED = 27;

/// Runs the dialog over the whole screen and returns 0 (accepted) or 27
/// (ESC); the view mode always returns 0. The remembered tables change when
/// stage 1 is accepted and both listings worked. The mouse pointer is hidden
/// when it returns; the caller redraws its own screen.
int select_files(Console& console, FileSelector& selector, const SelectorForm& form, int mode,
                 const SelectorCaller& caller);

/// FILE_NAME_INVALID when the text is not a valid name or path (letters,
/// digits, "-" and "_"; one period and no more after it; a lone drive letter
/// before a colon; backslashes between parts, also at the end; no pattern
/// characters), otherwise what file_exists finds.
void check_file_name(Console& console, std::string_view name, int& result);
/// The form check alone, without asking whether the file exists.
bool is_well_formed_name(std::string_view name);
