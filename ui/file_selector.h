#pragma once
// The file selector: one dialog through which the user picks one file, up
// to 50 files, or only looks at a listing. Stage 1 edits the drive-and-path,
// the file specification and, for a batch, the output drive-and-path; stage
// 2 lists the matching files sorted, 70 to a page, with the list cursor.
// Keyboard and mouse work side by side in both stages.
//
// The dialog is a thin screen layer over two models: the fields
// (selector_fields.h) and the list (file_list.h). A program describes its
// dialog with a SelectorForm (selector_form.h), kept in the program's own
// folder: its modes, where the labels and fields stand, its messages and
// how it completes a typed name.
//
// Paths are held whole, up to the 255 characters of a text, although the
// fields show 40: normalising may lengthen a path (a drive, a backslash, the
// current directory), and cutting it would name another directory. A field
// shows its value cut at its width, so the screen is never overrun; a
// path the DOS services cannot take fails its listing with the dialog's
// message for an unusable drive or path.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "ui/file_list.h"
#include "ui/file_name_check.h"
#include "ui/selector_form.h"

/// The state the dialog keeps for the whole program run, and its results.
struct FileSelector {
  std::array<std::string, REMEMBERED_ENTRIES> remembered_paths{};
  /// Empty: the form's starting specification.
  std::array<std::string, REMEMBERED_ENTRIES> remembered_specs{};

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
/// (ESC, or a mode the form does not have); the view mode always returns
/// 0. The remembered tables change when stage 1 is accepted and both
/// listings worked. The mouse pointer is hidden when it returns; the caller
/// redraws its own screen.
int select_files(Console& console, FileSelector& selector, const SelectorForm& form, int mode,
                 const SelectorCaller& caller);
