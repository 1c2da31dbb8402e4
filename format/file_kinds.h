#pragma once
// What the extension of a host path names, in any case: the kinds of file
// the programs read and write. dxftrans's shell form decides by the input's
// extension alone whether a drawing is three-dimensional, whatever the
// folders above it are called, and refuses an output named as a kind of
// file other than the one the translation writes.

#include <string>
#include <string_view>

enum class FileKind { OTHER, DXF, DRAWING_2D, DRAWING_3D, VX1_DRAWING };

/// By the extension of the last part: ".DXF", ".PL2", ".PL3", ".VX1".
FileKind file_kind_of(std::string_view host_path);

/// Why the output named so cannot take what `writer` ("the translation of
/// PLAN.PL2") writes (a DXF file or a drawing in two or three dimensions),
/// in one phrase after the output's name: "names a two-dimensional drawing,
/// but the translation of PLAN.PL2 writes a DXF file (.DXF)", the note
/// after the extension. Empty where its extension names that kind or no
/// kind at all.
std::string wrong_output_kind(std::string_view output, std::string_view writer, FileKind written,
                              std::string_view note = {});
