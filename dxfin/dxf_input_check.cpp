#include "dxfin/dxf_input_check.h"

#include "format/drawing_input_check.h"

namespace {
/// The 22 bytes every binary DXF file begins with.
constexpr std::string_view BINARY_DXF_SENTINEL{"AutoCAD Binary DXF\r\n\x1a\0", 22};
}  // namespace

std::string dxf_start_problem(std::string_view first_bytes) {
  if (first_bytes.starts_with(BINARY_DXF_SENTINEL)) return "binary DXF files are not supported";
  if (std::string problem = text_file_problem(first_bytes, "DXF files"); !problem.empty()) return problem;
  // A text file holds no zero bytes: this is binary data of another kind.
  if (first_bytes.find('\0') != std::string_view::npos) return "not a DXF file";
  return {};
}

std::string dxf_sections_problem(const DxfImportReport& report) {
  if (report.sections_found == 0) return "not a DXF file";
  if (!report.entities_found) return "not a DXF file: it has no ENTITIES section";
  return {};
}
