#pragma once
// The drawing plview shows: a drawing file (.PL2, .PL3, .VX1) read into a
// store that grows to hold it whole, or a DXF file translated by the
// import into a private temporary drawing, which is read back and removed,
// so the view shows what dxftrans would make of it and nothing is left
// behind.

#include <string>

#include "console/console.h"
#include "dxfin/import_driver.h"
#include "store/drawing_reader.h"
#include "store/drawing_store.h"

struct ViewDrawing {
  /// The host path given.
  std::string path;
  bool from_dxf = false;
  /// The drawing is three-dimensional (.PL3); a DXF file is read as a
  /// two-dimensional drawing, as dxftrans reads it without --3d.
  bool is_3d = false;
  DrawingReadEnd read_end = DrawingReadEnd::END_OF_FILE;
  /// What the import of a DXF file reported.
  DxfImportResult import;
};

/// Loads the file at the host path into the store, which is made to grow.
/// False, with the reason in one line, when the file cannot be read or is
/// no drawing or DXF file.
bool load_view_drawing(Console& console, DrawingStore& store, const std::string& path, ViewDrawing& drawing,
                       std::string& problem);
