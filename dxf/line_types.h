#pragma once
// The line types of a drawing by their DXF names: a drawing keeps only the
// number, a DXF file only the name.

#include <array>
#include <string_view>

/// Names of the drawing line types 0 to 8.
constexpr std::array<std::string_view, 9> LINE_TYPE_NAMES = {
    "CONTINUOUS", "DASHED", "HIDDEN", "CENTER", "PHANTOM", "DOT", "DASHDOT", "BORDER", "DIVIDE"};

/// Entry n of LINE_TYPE_NAMES; every other number is CONTINUOUS.
std::string_view linetype_name(int line_type);
/// The number of a line type name as LINE_TYPE_NAMES spells it; 0 for any
/// other name.
int line_type_index(std::string_view name);
