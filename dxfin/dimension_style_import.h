#pragma once
// What the entities drawn by a dimension style need of it (leaders'
// arrowheads and hook lines, dimensions without blocks, tolerances): the
// DIMSTYLE entries of the TABLES section, the header's dimension variables
// where a style lacks one, and the BLOCK_RECORD entries that name the
// blocks a style's arrowheads are (by handle). A style's overrides in an
// entity's extended data are not read: the group reader passes extended
// data over.

#include <string>
#include <string_view>

#include "dxfin/dxf_import.h"

/// One DIMSTYLE entry, entered at its code-0 group; stops at the next
/// code-0 group without passing it.
void dxf_read_dimension_style(DxfImport& import);

/// One BLOCK_RECORD entry: its handle and its block's name.
void dxf_read_block_record(DxfImport& import);

/// A header variable of the dimension styles ($DIMASZ, $DIMSCALE, $DIMGAP,
/// $DIMTAD, $DIMTXT, $MEASUREMENT); false for any other name.
bool take_dimension_variable(DxfImport& import, std::string_view variable, const DxfGroup& value);

/// The style of that name (the first of it), else the header's values.
DimensionStyle dimension_style(const DxfImport& import, std::string_view name);

/// The name of the block a style's arrowhead handle names; empty for none.
std::string block_of_handle(const DxfImport& import, const std::string& handle);
