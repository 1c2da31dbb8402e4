/*
 * Sorts host paths into kinds by extension and words the complaint when an output's name
 * contradicts what will be written. The complaint classifies the output name first, then joins
 * phrases from two switches over the same enum.
 */
#include "format/file_kinds.h"

#include <filesystem>

#include "console/text.h"

namespace {
std::string kind_words(FileKind kind) {
  switch (kind) {
    case FileKind::DXF: return "a DXF file";
    case FileKind::DRAWING_2D: return "a two-dimensional drawing";
    case FileKind::DRAWING_3D: return "a three-dimensional drawing";
    case FileKind::VX1_DRAWING: return "a .VX1 drawing, which the programs only read";
    case FileKind::OTHER: break;
  }
  return "no kind of file";
}

std::string extension_words(FileKind kind) {
  switch (kind) {
    case FileKind::DXF: return ".DXF";
    case FileKind::DRAWING_2D: return ".PL2";
    case FileKind::DRAWING_3D: return ".PL3";
    default: return "";
  }
}
}  // namespace

FileKind file_kind_of(std::string_view host_path) {
  // Only the final suffix of the last part counts: "a.pl3.dxf" gives ".dxf", while a bare ".pl3"
  // has no extension and ends as OTHER.
  const std::string extension = ascii_lower(std::filesystem::path(host_path).extension().string());
  if (extension == ".dxf") return FileKind::DXF;
  if (extension == ".pl2") return FileKind::DRAWING_2D;
  if (extension == ".pl3") return FileKind::DRAWING_3D;
  if (extension == ".vx1") return FileKind::VX1_DRAWING;
  return FileKind::OTHER;
}

std::string wrong_output_kind(std::string_view output, std::string_view writer, FileKind written,
                              std::string_view note) {
  const FileKind named = file_kind_of(output);
  // Leaving early on OTHER lets "-" and "plan.out" pass whatever is written.
  if (named == FileKind::OTHER || named == written) return {};
  return "names " + kind_words(named) + ", but " + std::string(writer) + " writes " + kind_words(written) + " (" +
         extension_words(written) + std::string(note) + ")";
}
