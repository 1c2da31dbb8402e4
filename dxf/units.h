#pragma once
// The unit a DXF file's drawing is in, as its header declares it
// ($INSUNITS). The export declares one where the user names it; the import
// tells which one a file declares. Neither converts a coordinate.

#include <cstdint>
#include <string_view>

namespace dxf_units {
constexpr int16_t UNITLESS = 0;
constexpr int16_t INCHES = 1;
constexpr int16_t FEET = 2;
constexpr int16_t MILLIMETRES = 4;
constexpr int16_t CENTIMETRES = 5;
constexpr int16_t METRES = 6;
}  // namespace dxf_units

/// $MEASUREMENT: which of the CAD program's two sets of defaults (line
/// types, hatch patterns) the drawing wants.
namespace dxf_measurement {
constexpr int16_t IMPERIAL = 0;
constexpr int16_t METRIC = 1;
}  // namespace dxf_measurement

/// An $INSUNITS value in words ("millimetres", "unitless"); empty for one
/// that names no unit.
std::string_view dxf_units_name(int32_t insunits);
