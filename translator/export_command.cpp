#include "translator/export_command.h"

DxfExportResult export_drawing_to_dxf(Translator& t) {
  if (!t.batch_mode) t.is_3d = t.drawing_file_name.find(".PL3") != std::string::npos;
  return translate_drawing_to_dxf(t.console, t.store, t.drawing_file_name, t.dxf_file_name, t.dxfhead_path, t.is_3d);
}
