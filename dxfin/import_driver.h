#pragma once
// Translates one DXF file into one drawing file, the names given: reads the
// whole file into the store, converts the block references and saves the
// drawing, two- or three-dimensional, showing each step on the screen.
//
// Beyond the file's rules: an input that cannot be opened creates no output
// (an existing drawing of the output's name stays as it is); that, an
// output that cannot be created and a drive that runs full while the
// drawing is saved come back as statuses for the caller to tell. Every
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
  int16_t create_status = STATUS_OK;  // the output drawing
  int16_t write_status = STATUS_OK;   // STATUS_FAILED: the drive ran full; the drawing is incomplete
  DxfReadCounts read_counts;
  int32_t lines_cut = 0;     // lines longer than 255 characters
  bool read_failed = false;  // a read error ended the file early
  DxfImportReport report;
  bool ok() const { return open_status == STATUS_OK && create_status == STATUS_OK && write_status == STATUS_OK; }
};

/// Resets the store and the import for a new file: the store emptied, the
/// current layer 1, a colour outside 1 to 16 (none yet) 1.
void start_dxf_import(DxfImport& import);

DxfImportResult import_dxf_to_drawing(Console& console, DrawingStore& store, const std::string& dxf_file_name,
                                      const std::string& drawing_file_name, bool is_3d,
                                      std::string_view program_title);
