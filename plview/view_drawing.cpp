/*
 * Turns a host path into a filled DrawingStore, refusing unsuitable input with a one-line reason
 * before the store is touched. The extension picks the route: drawing files are read directly,
 * while a .dxf file is first imported into a drawing in a scratch folder and that drawing is read
 * through the same reader. All routes share the caller's ViewDrawing and problem text, and the
 * store must be set to grow before either reader runs.
 */
#include "plview/view_drawing.h"

#include <unistd.h>

#include <filesystem>

#include "console/dos_files.h"
#include "console/text.h"
#include "shell/shell_files.h"
#include "format/drawing_input_check.h"
#include "platform/dos_file_system.h"
#include "platform/unfinished_files.h"

namespace {
namespace fs = std::filesystem;

/// Reads the drawing of the DOS name into the store, emptied first.
bool read_view_drawing(Console& console, DrawingStore& store, const std::string& dos_name, ViewDrawing& drawing,
                       std::string& problem) {
  int16_t status = STATUS_OK;
  std::string first_bytes;
  read_file_start(console, dos_name, INPUT_CHECK_BYTES, first_bytes, status);
  if (status != STATUS_OK) {
    problem = "cannot be opened: " + dos_status_words(status);
    return false;
  }
  // The first bytes are judged before the store is cleared, so a file refused here or at the open
  // leaves the store's contents as they were.
  problem = drawing_input_problem(first_bytes);
  if (!problem.empty()) return false;
  uint16_t handle = 0;
  open_for_lines(console, dos_name, DOS_OPEN_READ, handle, status);
  if (status != STATUS_OK) {
    problem = "cannot be opened: " + dos_status_words(status);
    return false;
  }
  clear_drawing_store(store);
  drawing.read_end = read_drawing(store, console, handle, dos_name);
  close_file(console, handle);
  // Only READ_ERROR counts as a failure; another way of ending is kept in drawing.read_end and the
  // drawing is accepted.
  if (drawing.read_end == DrawingReadEnd::READ_ERROR) {
    problem = "a read error ended the drawing early";
    return false;
  }
  return true;
}

bool import_view_drawing(Console& console, DrawingStore& store, const std::string& dos_name, ViewDrawing& drawing,
                         std::string& problem) {
  ScratchFolder folder;
  if (!make_scratch_folder(console, folder, problem)) return false;
  ShellOutput temporary;
  // The temporary has two names: the DOS name is what the import and the reader open, the host
  // path is what gets held and unlinked.
  bool read = prepare_shell_output(console, folder.file(), temporary, problem);
  if (read) {
    NoProgress no_progress;
    drawing.import = import_dxf_to_drawing(console, store, dos_name, temporary.dos_name, DxfImportOptions{},
                                           no_progress, temporary.host_path);
    const DxfImportResult& result = drawing.import;
    if (result.open_status != STATUS_OK) {
      problem = "cannot be opened: " + dos_status_words(result.open_status);
      read = false;
    } else if (!result.input_problem.empty()) {
      problem = result.input_problem;
      read = false;
    } else if (result.create_status != STATUS_OK || result.write_status != STATUS_OK) {
      // The create status goes first: the write status is named only if the file could be created.
      const int16_t status = result.create_status != STATUS_OK ? result.create_status : result.write_status;
      problem = "the temporary drawing could not be written: " + dos_status_words(status);
      read = false;
    }
  }
  // The finished drawing is held too, so a signal while it is read back
  // removes it and then its folder.
  const int held = read ? hold_unfinished_file(temporary.host_path) : -1;
  if (read) read = read_view_drawing(console, store, temporary.dos_name, drawing, problem);
  ::unlink(temporary.host_path.c_str());
  // Released only after the unlink, so the file stays held for as long as it exists. After a
  // failed import held is -1.
  release_unfinished_file(held);
  remove_scratch_folder(folder);
  return read;
}
}  // namespace

bool load_view_drawing(Console& console, DrawingStore& store, const std::string& path, ViewDrawing& drawing,
                       std::string& problem) {
  drawing = ViewDrawing{};
  drawing.path = path;
  problem = shell_input_refusal(path);
  if (!problem.empty()) return false;
  // Lowered once, so PLAN.PL3 and plan.pl3 take the same route.
  const std::string extension = ascii_lower(fs::path(path).extension().string());
  drawing.from_dxf = extension == ".dxf";
  if (!drawing.from_dxf && extension != ".pl2" && extension != ".pl3" && extension != ".vx1") {
    problem = "not a drawing (.PL2, .PL3, .VX1) or a DXF file";
    return false;
  }
  drawing.is_3d = extension == ".pl3";
  std::string dos_name;
  if (!shell_dos_name(console, path, dos_name)) {
    problem = "not reachable through the drives (see PLANCRAFT_DRIVES)";
    return false;
  }
  take_host_path_lengths(console);
  // Both settings are made here, ahead of the branch, because the two routes fill the same store.
  store.show_messages = false;
  make_drawing_store_grow(store);
  return drawing.from_dxf ? import_view_drawing(console, store, dos_name, drawing, problem)
                          : read_view_drawing(console, store, dos_name, drawing, problem);
}
