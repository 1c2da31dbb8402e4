#pragma once
// Whether a file can be an ASCII DXF file: judged from its first bytes
// before it is read (empty, binary DXF, CR-only line ends, binary bytes) and
// from the sections the section parser found (none, or no ENTITIES). A file
// that is none gets its one-line reason and no drawing is written for it.

#include <string>
#include <string_view>

#include "dxfin/dxf_import.h"

/// The reason the first bytes cannot begin a DXF file the import reads, or
/// an empty text.
std::string dxf_start_problem(std::string_view first_bytes);

/// The reason the sections found make no DXF file, or an empty text.
std::string dxf_sections_problem(const DxfImportReport& report);
