#pragma once
// Menu items 3 to 6 and the shell's DXF files: one DXF file to one drawing.

#include <string>
#include <vector>

#include "dxfin/import_driver.h"
#include "translator/translator.h"

/// Translates dxf_file_name into drawing_file_name, two- or three-
/// dimensional by is_3d. In batch mode the names are the caller's;
/// otherwise the drawing extensions follow is_3d and the user is asked for
/// both names, and ESC at either question translates nothing (cancelled).
/// While the store shows its messages (the menu, not the shell form), an
/// input that cannot be opened, an output that cannot be created and a
/// drawing that could not be written whole are told on the screen and wait
/// for a key.
struct DxfTranslation {
  bool cancelled = false;
  DxfImportResult result;
};
DxfTranslation translate_dxf_to_drawing(Translator& translator);

/// The import's options as the translation state sets them.
DxfImportOptions dxf_import_options(const Translator& translator);
/// The unit the DXF file declares, for the shell's line after the file:
/// "millimetres ($INSUNITS 4)", "$INSUNITS 99, which names no unit"; empty
/// when it declares none.
std::string declared_units_text(const DxfImportReport& report);
