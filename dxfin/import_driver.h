#pragma once
// Translates one DXF file into one drawing file, the names given: reads the
// whole file into the store, converts the block references and saves the
// drawing, two- or three-dimensional, showing each step on the screen.
//
// Beyond the file's rules: an output replaces a drawing of its name only
// once it is complete, so an input that cannot be opened or is no DXF file
// (dxf_input_check.h), an output that cannot be created and a drive that
// runs full while the drawing is saved leave that drawing as it is; they
// come back as statuses for the caller to tell. Every
// file starts on layer 1, so nothing of the file before leaks into it.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/status.h"
#include "dxfin/dxf_import.h"
#include "format/drawing_store.h"

/// What one translation did, for the caller to report. A DOS status other
/// than 0 names the step that failed.
struct DxfImportResult {
  int16_t open_status = STATUS_OK;    // the input DXF file
  /// Why the input is no DXF file the import reads (dxf_input_check.h);
  /// empty when it is one.
  std::string input_problem;
  int16_t create_status = STATUS_OK;  // the output drawing, or putting it in place
  int16_t write_status = STATUS_OK;   // STATUS_FAILED: the drive ran full; nothing was written
  /// Everything the translation counted: the store's, the group reader's,
  /// lines longer than 255 characters, a read error that ended the file
  /// early, the import's, and the DXF entities not translated with their
  /// counts ("MTEXT: 4, LWPOLYLINE: 120", most frequent first).
  MessageCounts counts;
  /// The import's own figures (its counts are in counts too).
  DxfImportReport report;
  bool ok() const {
    return open_status == STATUS_OK && input_problem.empty() && create_status == STATUS_OK &&
           write_status == STATUS_OK;
  }
};

/// Resets the store and the import for a new file: the store emptied, the
/// current layer 1, a colour outside 1 to 16 (none yet) 1.
void start_dxf_import(DxfImport& import);

/// The drawing is written beside its name and takes it only when complete
/// (console/output_file.h); the shell form names it by host path as well
/// (drawing_host_path).
DxfImportResult import_dxf_to_drawing(Console& console, DrawingStore& store, const std::string& dxf_file_name,
                                      const std::string& drawing_file_name, bool is_3d,
                                      std::string_view program_title, std::string_view drawing_host_path = {});
