#pragma once
// The fixed number forms of every file the programs write (DXF reals, the
// lines of a drawing file, dimension texts): fixed point worked out from the
// exact decimal value of the binary number, rounded half away from zero,
// never in exponent form, and the same under every locale.

#include <cstddef>
#include <cstdint>
#include <string>

/// Significant digits of the single- and double-precision forms; digits
/// before the point beyond them are written as zeros.
constexpr int SINGLE_DIGITS = 7;
constexpr int DOUBLE_DIGITS = 16;
/// Every digit of the value is kept.
constexpr int ALL_DIGITS = 400;
/// Decimals a fixed form has at most.
constexpr int MAX_DECIMALS = 10;
/// The longest fixed form: a sign, the 309 digits of the largest double and
/// one more from rounding up, the point and 10 decimals.
constexpr size_t LONGEST_FIXED_TEXT = 330;

/// Appends `value` with `decimals` decimals (held to 0 .. 10; with 0 there is
/// no point) and at most `significant_digits` significant digits: 12.5 with 4
/// decimals is "12.5000", with 0 decimals "13"; 12345678 with 7 digits is
/// "12345680.0000". A negative value that rounds to zero keeps its sign
/// ("-0.0000"); zero of either sign is "0.0000". NaN is written as 0, an
/// infinity as the largest double.
void append_fixed(std::string& text, double value, int decimals, int significant_digits = ALL_DIGITS);
std::string fixed_text(double value, int decimals, int significant_digits = ALL_DIGITS);
/// append_fixed into a buffer with room for LONGEST_FIXED_TEXT characters at
/// `at`, for writers that build their lines in place; returns the end.
char* write_fixed(char* at, double value, int decimals, int significant_digits = ALL_DIGITS);
/// write_fixed of a single-precision value, quicker for the 4 decimals of
/// the DXF reals and the drawing lines.
char* write_fixed_single(char* at, float value, int decimals, int significant_digits);
/// append_fixed_trimmed's form into a buffer, as write_fixed.
char* write_fixed_trimmed(char* at, double value, int decimals, int significant_digits = ALL_DIGITS);
/// write_fixed_trimmed of a single-precision value, quicker as write_fixed_single.
char* write_fixed_single_trimmed(char* at, float value, int decimals, int significant_digits);

/// append_fixed without a fraction of only zeros: 3200 for 3200.0000, -0
/// for -0.0000, 12.5000 as it is.
void append_fixed_trimmed(std::string& text, double value, int decimals, int significant_digits = ALL_DIGITS);

/// The integer right-aligned with blanks in `width` characters, or in full
/// when it is longer: 8 in 6 gives "     8".
std::string right_aligned(int32_t value, int width);
/// right_aligned into a buffer with room for the width and 11 characters at
/// `at`; returns the end.
char* write_right_aligned(char* at, int32_t value, int width);
