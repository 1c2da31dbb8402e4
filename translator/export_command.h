#pragma once
// Menu item 1 and the body of the batch items: one drawing to one DXF file.

#include "dxfout/export_driver.h"
#include "translator/translator.h"

/// Translates drawing_file_name into dxf_file_name. In batch mode the names
/// and is_3d are the caller's; otherwise the user is asked for both names
/// (ESC at either prompt ends the export before any file is touched, with
/// a result whose statuses are all 0) and is_3d follows the input name.
/// While the store shows its messages (the menu, not the shell form), a
/// file that cannot be opened, created or written is told on the screen
/// and waits for a key.
DxfExportResult export_drawing_to_dxf(Translator& translator);

/// Whether a drawing of that name is three-dimensional: its name holds
/// ".PL3", as item 1 decides it for the drawing it is given.
bool is_3d_drawing_name(const std::string& drawing_file_name);
