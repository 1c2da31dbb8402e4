#pragma once
// Menu item 1 and the body of the batch items: one drawing to one DXF file.

#include "dxfout/export_driver.h"
#include "translator/translator.h"

/// Translates drawing_file_name into dxf_file_name. In batch mode the names
/// and is_3d are the caller's; otherwise the user is asked for the names
/// and is_3d follows the input name.
DxfExportResult export_drawing_to_dxf(Translator& translator);
