#pragma once
// The number a dimension shows, measured at export time and written as the
// text of a TEXT entity: decimal, fractional, or feet and inches with decimal
// or fractional inches, with the drawing's dimension decimal places.

#include <string>

/// Unit modes, decoded by the dimension exporters from the line-type field.
constexpr int UNITS_DECIMAL = 1;
constexpr int UNITS_FRACTIONAL = 2;
constexpr int UNITS_FEET_DECIMAL_INCHES = 3;
/// Every other mode is feet and fractional inches.

/// The finest fraction is 1/1024 and the most decimals 10, so the inch
/// fractions of a foot (12 x 2^places) stay within 16 bits.
constexpr int MAX_DIMENSION_PLACES = 10;

/// The value (a distance in DXF units, or degrees; feet in the feet modes)
/// in unit mode `mode` with `places` decimals, or 2^places as the finest
/// denominator. A value below one whole unit in a fractional form starts
/// with a blank (" 3/8"); an empty result is "0".
std::string dimension_value_text(float value, int mode, int places);
