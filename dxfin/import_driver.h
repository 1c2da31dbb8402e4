#pragma once
// Translates one DXF file into one drawing file, the names given: reads the
// whole file into the store, converts the block references and saves the
// drawing, two- or three-dimensional, telling each step to the program's
// progress (console/progress.h).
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
#include "console/progress.h"
#include "console/status.h"
#include "dxfin/dxf_import.h"
#include "store/drawing_store.h"

/// The entities a store that grows (the shell's --large) may hold while it
/// holds one DXF file's drawing, and the points: five an entity. The bound
/// of the work the import and block conversion do: about 1 GB of the
/// host's memory at most.
constexpr int32_t DEFAULT_MOST_ENTITIES = 10'000'000;
constexpr int32_t POINTS_PER_ENTITY = 5;

/// How a DXF file becomes a drawing.
struct DxfImportOptions {
  /// Three-dimensional output (menu items 5 and 6): arcs get a fourth point.
  bool is_3d = false;
  /// Entities on layers that are off or frozen are left out (the shell's
  /// --visible-only); otherwise they are kept, and counted.
  bool visible_only = false;
  /// In a store that grows: a file whose arrays or block expansion would
  /// make more entities stops, naming what would (the shell's --max-entities).
  int32_t most_entities = DEFAULT_MOST_ENTITIES;
};

/// What one translation did, for the caller to report. A DOS status other
/// than 0 names the step that failed.
struct DxfImportResult {
  int16_t open_status = STATUS_OK;    // the input DXF file
  /// Why the input is no DXF file the import reads (dxf_input_check.h),
  /// or why its import stopped (DxfImportReport::stopped, a forecast of
  /// block conversion beyond the bound of a store that grows): nothing is
  /// written then. Empty when it was read whole.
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
                                      const std::string& drawing_file_name, const DxfImportOptions& options,
                                      TranslationProgress& progress, std::string_view drawing_host_path = {});
