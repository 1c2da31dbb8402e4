#pragma once
// The fixed number forms of the DXF files we write: reals with exactly four
// decimals and at most 7 (single) or 16 (double) significant digits, rounded
// half away from zero from the exact decimal value, never in exponent form;
// integers right-aligned in six characters. Independent of the locale.

#include <cstdint>
#include <string>

/// A single-precision value in the real form: 12.5 gives "12.5000".
std::string dxf_real(float value);
/// A double-precision value in the real form.
std::string dxf_real_double(double value);
/// Decimals real_with_decimals keeps at most.
constexpr int MAX_REAL_DECIMALS = 10;
/// The real form with `decimals` decimals (0 to 10) instead of 4; with 0
/// there is no decimal point: 12.5 gives "13".
std::string real_with_decimals(float value, int decimals);
/// A 16-bit integer right-aligned in 6 characters: 8 gives "     8".
std::string dxf_int6(int16_t value);
